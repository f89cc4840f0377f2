#include "Features/Recording/PackageStoreRecordingAdapter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/VelotrineError.h"

namespace velotrine {

PackageStoreRecordingAdapter::PackageStoreRecordingAdapter(std::function<QString()> projectsDirectory)
    : m_projectsDirectory(std::move(projectsDirectory))
    , m_store(std::make_unique<ProjectPackageStore>(ProjectPackageStore::Services { m_projectsDirectory, {} }))
{
}

QString PackageStoreRecordingAdapter::projectsDirectory()
{
    if (!m_projectsDirectory)
        throw VelotrineError::recordingFailed(QStringLiteral("No projects folder"));
    return m_projectsDirectory();
}

QString PackageStoreRecordingAdapter::createPackage(const QString& packageURL, const VelotrineProject& project)
{
    QFuture<QString> made = m_store->createPackage(packageURL, project);
    return made.result(); // rethrows the worker's failure
}

void PackageStoreRecordingAdapter::writeProject(const VelotrineProject& project, const QString& packageURL)
{
    ProjectPackageStore::writeProjectAtomically(project, packageURL);
}

} // namespace velotrine
