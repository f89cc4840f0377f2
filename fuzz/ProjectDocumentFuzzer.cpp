// project.json as the store reads it: the text either fails with a JsonError or gives a
// project whose written text reads back to the same text.
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/JsonReader.h"
#include "FuzzSupport.h"

using namespace velotrine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    VelotrineProject project;
    try {
        project = VelotrineProject::fromDocumentData(text);
    } catch (const JsonError&) {
        return 0;
    }
    const QByteArray written = project.toDocumentData();
    fuzz::checkSame(written, VelotrineProject::fromDocumentData(written).toDocumentData(),
        "a written project does not read back to the same text");
    return 0;
}
