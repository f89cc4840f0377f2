#pragma once

#include "App/Services/ProjectCoverService.h"

namespace velotrine {

// The application state's cover service over the library's covers: the cover is rendered on
// the thread pool, the rest runs where it is called.
class ProjectCoverServiceAdapter final : public app::ProjectCoverService {
public:
    QFuture<QString> ensureCover(
        const QString& packagePath, const VelotrineProject& project, double maxPixelSize) override;
    std::optional<QImage> loadThumbnail(const QString& packagePath) const override;
    bool isBlankish(const QImage& image) const override;
    std::optional<QString> chooseImagePanel() override;
    void importCustomCover(const QString& imagePath, const QString& packagePath, VelotrineProject& project) override;
};

} // namespace velotrine
