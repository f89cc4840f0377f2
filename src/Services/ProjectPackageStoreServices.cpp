#include "Services/ProjectPackageStoreServices.h"

#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/ProjectsLocationStore.h"

#include <memory>

namespace velotrine {

ProjectPackageStore::Services defaultProjectPackageStoreServices()
{
    ProjectPackageStore::Services services;
    services.projectsDirectory = [] { return ProjectsLocationStore::shared().resolvedDirectory(); };
    services.media.probe = std::make_shared<FFmpegMediaProbe>();
    return services;
}

} // namespace velotrine
