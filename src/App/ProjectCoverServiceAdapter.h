#pragma once

#include "App/Services/ProjectCoverService.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/ExportCoverServices.h"

#include <QHash>
#include <QThreadPool>

#include <memory>
#include <mutex>

namespace velotrine {

// The application state's cover service over the library's covers: the cover is rendered on
// a pool of its own, the rest runs where it is called. A package's cover is made once at a
// time: a request for the same project and size while one runs gets that job's future, and
// any other waits for it before it renders, so the library cards, the refresh and the editor
// never render one package twice at once. Main thread.
class ProjectCoverServiceAdapter final : public app::ProjectCoverService {
public:
    explicit ProjectCoverServiceAdapter(velotrine::ProjectCoverService::Services services = exportCoverServices());
    ~ProjectCoverServiceAdapter() override;

    QFuture<QString> ensureCover(
        const QString& packageURL, const VelotrineProject& project, double maxPixelSize) override;
    std::optional<QImage> loadThumbnail(const QString& packageURL) const override;
    bool isBlankish(const QImage& image) const override;
    std::optional<QString> chooseImagePanel() override;
    void importCustomCover(const QString& imagePath, const QString& packageURL, VelotrineProject& project) override;

private:
    struct Job {
        VelotrineProject project;
        int edge = 0;
        QFuture<QString> future;
        std::shared_ptr<std::mutex> rendering; // held while the package's cover is made
    };

    velotrine::ProjectCoverService::Services m_services;
    QThreadPool m_pool;
    QHash<QString, Job> m_jobs; // by package folder, the latest job of each
};

} // namespace velotrine
