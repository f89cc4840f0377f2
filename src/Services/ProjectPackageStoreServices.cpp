#include "Services/ProjectPackageStoreServices.h"

#include "Core/Media/ProjectMediaRecovery.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/ProjectsLocationStore.h"

#include <memory>

namespace velotrine {

ProjectPackageStore::Services defaultProjectPackageStoreServices()
{
    ProjectPackageStore::Services services;
    services.projectsDirectory = [] { return ProjectsLocationStore::shared().resolvedDirectory(); };
    auto probe = std::make_shared<FFmpegMediaProbe>();
    services.media.probe = probe;
    services.media.repairMedia = [probe](VelotrineProject& project, const QString& packageURL) {
        return ProjectMediaRecovery::recover(project, packageURL, probe.get()).changedAnything();
    };
    return services;
}

} // namespace velotrine
