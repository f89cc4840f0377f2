#pragma once

#include "Core/Persistence/ProjectPackageStore.h"
#include "Features/Recording/RecordingServices.h"

#include <functional>
#include <memory>

namespace velotrine {

// The recording controller's package store over ProjectPackageStore, which never replaces
// an existing project. The projects folder is read here, on the main thread, so the wait
// for a package never needs the main loop.
class PackageStoreRecordingAdapter final : public RecordingPackageStore {
public:
    // `projectsDirectory` gives the projects folder (the projects folder store's on the desktop).
    explicit PackageStoreRecordingAdapter(std::function<QString()> projectsDirectory);

    QString projectsDirectory() override;
    // Waits for the store's worker; rethrows its failure.
    QString createPackage(const QString& packageURL, const VelotrineProject& project) override;
    void writeProject(const VelotrineProject& project, const QString& packageURL) override;

private:
    std::function<QString()> m_projectsDirectory;
    std::unique_ptr<ProjectPackageStore> m_store;
};

} // namespace velotrine
