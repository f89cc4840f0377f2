#include "Features/Export/Vector/VectorExportScene.h"

#include "Core/Models/MediaReference.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/BoundedImageReader.h"

#include <QFileInfo>

namespace velotrine {

void VectorExportScene::throwIfStopped() const
{
    if (control.stop.stop_requested())
        throw VelotrineError::cancelled();
}

std::optional<QString> VectorExportScene::mediaPath(const TimelineClip& clip) const
{
    const MediaReference* media = findMedia(project.media, clip.mediaID);
    if (!media)
        return std::nullopt;
    return resolvePackagePath(packageURL, media->relativePath);
}

std::optional<QImage> VectorExportScene::readPicture(const QString& path)
{
    std::optional<QImage> picture = readBoundedImageFile(path, kVectorExportPictureBytes);
    if (!picture && QFileInfo(path).isFile())
        warnUndecodable(path);
    return picture;
}

void VectorExportScene::warnUndecodable(const QString& path)
{
    warn(QStringLiteral("The image \u201C%1\u201D could not be decoded and was left out.")
             .arg(QFileInfo(path).fileName()));
}

} // namespace velotrine
