#pragma once

#include "Core/Utilities/PackagePath.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

namespace velotrine {
struct VelotrineProject;
}

namespace velotrine::app {

// Thumbnails/cover.jpg of a package, resolved inside it: none when a link there leads out of
// the package, so a received package cannot show an outside picture as its cover.
inline std::optional<QString> coverFilePath(const QString& packageURL)
{
    return resolvePackagePath(packageURL, u"Thumbnails/cover.jpg");
}

// The project cover of the library and the editor: Thumbnails/cover.jpg of a package,
// rendered from the project by its cover choice. Main thread, except where a call says.
class ProjectCoverService {
public:
    virtual ~ProjectCoverService() = default;

    // Renders and writes Thumbnails/cover.jpg (larger edge at most `maxPixelSize`) off the
    // main thread; the future gives the cover's path, or fails with the reason ("No media
    // available for cover" when no usable picture exists). It writes only into a package
    // folder that still exists: it may make Thumbnails inside it, never the package itself,
    // so a job that outlives a deleted package cannot bring the package back.
    virtual QFuture<QString> ensureCover(
        const QString& packageURL, const VelotrineProject& project, double maxPixelSize)
        = 0;
    // The picture of Thumbnails/cover.jpg, or none.
    virtual std::optional<QImage> loadThumbnail(const QString& packageURL) const = 0;
    // Whether a picture is nearly uniform (not worth showing as a cover).
    virtual bool isBlankish(const QImage& image) const = 0;
    // Asks the user for one image file; none when cancelled.
    virtual std::optional<QString> chooseImagePanel() = 0;
    // Copies the image into the package and points the project's cover at it; throws.
    virtual void importCustomCover(const QString& imagePath, const QString& packageURL, VelotrineProject& project) = 0;
};

} // namespace velotrine::app
