#include "Features/Editor/Actions/LateResultGuard.h"

#include "App/AppState.h"
#include "Core/Utilities/PackagePath.h"

#include <QFile>

namespace velotrine::LateResultGuard {

bool isStillOpen(const AppState& app, const QString& package, std::uint64_t generation)
{
    return app.openProjectGeneration() == generation && app.currentPackageURL() == package && app.currentProject();
}

void removeCopiedFiles(const QString& package, const QStringList& relativePaths)
{
    for (const QString& relative : relativePaths)
        if (const std::optional<QString> file = resolvePackagePath(package, relative))
            QFile::remove(*file);
}

} // namespace velotrine::LateResultGuard
