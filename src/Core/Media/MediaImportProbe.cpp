#include "Core/Media/MediaImportProbe.h"

#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace velotrine::MediaImportService {

namespace {

constexpr double kProbedImageSeconds = 3.0;
constexpr double kShortestSeconds = 0.05;

bool isUsable(const std::optional<std::int64_t>& side) { return side && *side >= 2; }

MediaMeasurement measureImage(const QString& path)
{
    MediaMeasurement result;
    result.duration = kProbedImageSeconds;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        result.width = size.width();
        result.height = size.height();
    }
    return result;
}

void setSize(MediaMeasurement& result, std::optional<QSize> size)
{
    if (!size)
        return;
    result.width = size->width();
    result.height = size->height();
}

} // namespace

std::optional<QSize> orientedVideoDimensions(const QString& path, const MediaProbe& mediaProbe)
{
    const std::optional<QSize> size = mediaProbe.firstFrameSize(path);
    if (!size || size->width() < 2 || size->height() < 2)
        return std::nullopt;
    return size;
}

MediaMeasurement probe(const QString& path, Kind kind, const MediaProbe& mediaProbe)
{
    if (kind == Kind::image)
        return measureImage(path);

    MediaMeasurement result;
    MediaAsset asset;
    try {
        asset = mediaProbe.probe(path);
    } catch (const VelotrineError&) {
        if (kind == Kind::video)
            setSize(result, orientedVideoDimensions(path, mediaProbe));
        return result;
    }
    if (std::isfinite(asset.durationSeconds) && asset.durationSeconds > 0)
        result.duration = std::max(asset.durationSeconds, kShortestSeconds);
    if (kind == Kind::audio)
        return result;
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    if (!video)
        return result;
    const QSize transformed = video->displaySize();
    if (const std::optional<QSize> oriented = orientedVideoDimensions(path, mediaProbe))
        setSize(result, oriented);
    else if (transformed.width() >= 2 && transformed.height() >= 2)
        setSize(result, transformed);
    return result;
}

MediaReference refreshDimensions(MediaReference media, const QString& packageURL, const MediaProbe& mediaProbe)
{
    if (isUsable(media.width) && isUsable(media.height) && media.duration)
        return media;
    std::optional<QString> file = resolvePackagePath(packageURL, media.relativePath);
    if ((!file || !QFileInfo::exists(*file)) && !media.isExternal) {
        if (const std::optional<QString> underMedia
            = resolvePackagePath(packageURL, QStringLiteral("Media/") + media.relativePath);
            underMedia && QFileInfo::exists(*underMedia))
            file = underMedia;
    }
    if (!file || !QFileInfo::exists(*file))
        return media;
    const std::optional<Kind> kind = classify(*file);
    if (!kind)
        return media;
    const MediaMeasurement measured = probe(*file, *kind, mediaProbe);
    if (!isUsable(media.width) && isUsable(measured.width))
        media.width = measured.width;
    if (!isUsable(media.height) && isUsable(measured.height))
        media.height = measured.height;
    if (!media.duration && measured.duration)
        media.duration = MediaTime(*measured.duration);
    return media;
}

} // namespace velotrine::MediaImportService
