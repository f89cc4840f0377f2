#pragma once

#include "Features/Recording/RecordingServices.h"

#include <functional>

namespace velotrine {

// Makes recording packages itself: the folder, its six folders and project.json written
// atomically. Refuses a path where anything exists, so nothing is ever replaced.
class LocalRecordingPackageStore final : public RecordingPackageStore {
public:
    // `projectsDirectory` gives the projects folder (the projects folder store's on the desktop).
    explicit LocalRecordingPackageStore(std::function<QString()> projectsDirectory);

    QString projectsDirectory() override;
    QString createPackage(const QString& packagePath, const VelotrineProject& project) override;

    static const QStringList& packageFolders();

private:
    std::function<QString()> m_projectsDirectory;
};

} // namespace velotrine
