#include "App/Services/ProjectCoverServiceAdapter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Library/ProjectCoverService.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace velotrine {

QFuture<QString> ProjectCoverServiceAdapter::ensureCover(
    const QString& packagePath, const VelotrineProject& project, double maxPixelSize)
{
    const int edge = std::max(1, int(std::lround(maxPixelSize)));
    return QtConcurrent::run([packagePath, project, edge] {
        // Making Thumbnails would bring back a package deleted while the job waited.
        if (!QFileInfo(packagePath).isDir())
            throw VelotrineError::exportFailed(QStringLiteral("The project is no longer there"));
        return velotrine::ProjectCoverService::ensureCover(packagePath, project, edge);
    });
}

std::optional<QImage> ProjectCoverServiceAdapter::loadThumbnail(const QString& packagePath) const
{
    QImage image = velotrine::ProjectCoverService::loadThumbnail(packagePath);
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool ProjectCoverServiceAdapter::isBlankish(const QImage& image) const
{
    return velotrine::ProjectCoverService::isBlankish(image);
}

std::optional<QString> ProjectCoverServiceAdapter::chooseImagePanel()
{
    return velotrine::ProjectCoverService::chooseImagePanel();
}

void ProjectCoverServiceAdapter::importCustomCover(
    const QString& imagePath, const QString& packagePath, VelotrineProject& project)
{
    velotrine::ProjectCoverService::importCustomCover(imagePath, packagePath, project);
}

} // namespace velotrine
