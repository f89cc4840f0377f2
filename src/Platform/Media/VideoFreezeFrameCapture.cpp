#include "Platform/Media/VideoFreezeFrameCapture.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/FreezeFrameGrabber.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <filesystem>

namespace velotrine {

namespace {

// Qt maps a PNG quality of 80 to zlib level 1: a still is written while the user waits.
constexpr int kFastPngQuality = 80;

QImage sourcePicture(const QString& sourcePath, double sourceSeconds, const QString& packageURL, bool screenRecording)
{
    if (QFileInfo(sourcePath).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) {
        if (std::optional<QImage> still = readBoundedImageFile(sourcePath))
            return *still;
        throw VelotrineError::missingMedia(QStringLiteral("The still could not be read."));
    }
    // A video frame is opaque: three channels make a smaller PNG, written faster.
    return FreezeFrameGrabber::grabFrame(sourcePath, sourceSeconds, packageURL,
        screenRecording ? FreezeFrameGrabber::SourceRole::screenRecording : FreezeFrameGrabber::SourceRole::otherVideo)
        .convertToFormat(QImage::Format_RGB888);
}

} // namespace

MediaReference VideoFreezeFrameCapture::captureSnapshot(
    const QString& sourcePath, double sourceSeconds, const QString& packageURL, const Options& options)
{
    QImage picture = sourcePicture(sourcePath, sourceSeconds, packageURL, options.screenRecording);
    if (options.mirrorHorizontally || options.flipVertically)
        picture = picture.mirrored(options.mirrorHorizontally, options.flipVertically);

    MediaReference media;
    media.id = makeUuid();
    // The file has a name of its own: the entry's id is a second UUID.
    media.relativePath = options.relativePath.isEmpty()
        ? QStringLiteral("Media/Freeze/") + uuidString(makeUuid()) + QStringLiteral(".png")
        : options.relativePath;
    const std::optional<QString> target = resolvePackagePath(packageURL, media.relativePath, PackagePathUse::write);
    if (!target)
        throw VelotrineError::exportFailed(QStringLiteral("The freeze folder could not be made."));
    std::error_code folderError;
    std::filesystem::create_directories(
        QFile::encodeName(QFileInfo(*target).absolutePath()).toStdString(), folderError);
    if (folderError)
        throw SystemError::posix(folderError.value());
    // A failed write of the file itself is the writer's own error; only the encoder's refusal is ours.
    writeFileAtomically(*target, [&](QIODevice& device) {
        QImageWriter writer(&device, "png");
        writer.setQuality(kFastPngQuality);
        if (!writer.write(picture))
            throw VelotrineError::commandValidation(QStringLiteral("Could not encode freeze snapshot"));
    });
    media.width = picture.width();
    media.height = picture.height();
    return media;
}

} // namespace velotrine
