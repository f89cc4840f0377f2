#include "tools/LibraryCommand.h"

#include "App/AppState.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/IsoDate.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/UserDefaults.h"
#include "Services/ProjectPackageStoreServices.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <memory>

namespace velotrine::tool {

int runLibrary(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    std::optional<QString> folder;
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--projects"))
        folder = arguments[1];
    else if (!arguments.isEmpty()) {
        err << "usage: velotrine-tool library [--projects DIR]\n";
        return 2;
    }
    // The scan's own console lines would repeat the failures printed below.
    QLoggingCategory::setFilterRules(QStringLiteral("com.quillhaven.Velotrine.AppState=false"));
    // Preferences of a run of its own: the scan must not touch the user's.
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    ProjectPackageStore::Services storeServices = defaultProjectPackageStoreServices();
    if (folder)
        storeServices.projectsDirectory = [path = *folder] { return path; };
    AppState::Services services;
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    AppState state(std::move(services));
    QCoro::waitFor(state.refreshLibrary());
    if (state.errorMessage()) {
        err << *state.errorMessage() << "\n";
        return 1;
    }
    for (const ProjectSummary& row : state.projects())
        out << row.title << '\t' << isoDateText(row.modifiedAt) << '\t' << row.byteCount << '\t'
            << shortestQText(row.durationSeconds) << '\t' << (row.hasCover ? "cover" : "no cover") << "\n";
    for (const LibraryLoadFailure& failure : state.libraryLoadFailures())
        out << "failed: " << failure.name << ": " << failure.reason << "\n";
    return 0;
}

} // namespace velotrine::tool
