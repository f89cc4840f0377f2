#include "Features/Library/AppStateCoverLoader.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Services/ProjectPackageStoreServices.h"

namespace velotrine::AppStateCoverLoader {

std::optional<VelotrineProject> load(const QString& packageURL)
{
    // Made once: the services hold a probe that is safe to share between threads.
    static const PackageMediaServices media = defaultProjectPackageStoreServices().media;
    try {
        return ProjectPackageStore::loadPackage(packageURL, media);
    } catch (...) {
        // Every failure ends in the placeholder.
        return std::nullopt;
    }
}

} // namespace velotrine::AppStateCoverLoader
