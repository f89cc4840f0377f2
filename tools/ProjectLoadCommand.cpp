#include "tools/ProjectLoadCommand.h"

#include "App/UserErrorText.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/VelotrineError.h"
#include "Services/ProjectPackageStoreServices.h"
#include "tools/ToolArguments.h"

#include <memory>

namespace velotrine::tool {

int runProjectLoad(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1 && arguments.size() != 2) {
        err << "usage: velotrine-tool project-load PACKAGE [OUT.json]\n";
        return 2;
    }
    // The application's own services: the probe and the media recovery every load runs.
    ProjectPackageStore::Services services;
    services.media = defaultProjectPackageStoreServices().media;
    ProjectPackageStore store(std::move(services));
    VelotrineProject project;
    try {
        project = store.load(arguments[0]).result();
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
        return 1;
    }
    out << "title: " << project.metadata.title << "\n"
        << "schema: " << project.schemaVersion << "\n"
        << "clips: " << project.timeline.clips.size() << "\n"
        << "media: " << project.media.size() << "\n";
    if (arguments.size() == 2 && !writeProjectDocument(project, arguments[1], err))
        return 1;
    return 0;
}

} // namespace velotrine::tool
