// An older package's project.json through the importer: it fails with a JsonError or a
// VelotrineError, or gives a project that writes and reads. Reading may settle the imported
// values once (a gradient canvas takes its colour mirrors from its stops); after that the
// text must read back to itself.
#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/LegacyProjectImporter.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/VelotrineError.h"
#include "FuzzSupport.h"

using namespace velotrine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString package = fuzz::emptyFolder(QStringLiteral("legacy-package"));
    VelotrineProject project;
    try {
        project = LegacyProjectImporter::importProject(fuzz::bytes(data, size), package, PackageMediaServices {});
    } catch (const JsonError&) {
        return 0;
    } catch (const VelotrineError&) {
        return 0;
    }
    const QByteArray settled = VelotrineProject::fromDocumentData(project.toDocumentData()).toDocumentData();
    fuzz::checkSame(settled, VelotrineProject::fromDocumentData(settled).toDocumentData(),
        "an imported project does not read back to the same text");
    return 0;
}
