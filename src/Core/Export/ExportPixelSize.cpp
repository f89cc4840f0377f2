#include "Core/Export/ExportPixelSize.h"

#include "Core/Models/VelotrineProject.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

// Halves away from zero, as every size rule of the export rounds.
std::int64_t roundHalfAway(double value) { return std::int64_t(std::llround(value)); }

std::int64_t atLeastTwo(std::int64_t value) { return std::max<std::int64_t>(value, 2); }

// Without a recording, the picture on the main lane that starts first and has a stored size:
// a frozen frame or a still is what the plate shows.
std::optional<MediaReference> mainLanePictureMedia(const VelotrineProject& project)
{
    const TimelineClip* first = nullptr;
    const MediaReference* firstMedia = nullptr;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!clip.isPrimaryMainPicture() || (first && first->start <= clip.start))
            continue;
        const MediaReference* media = findMedia(project.media, clip.mediaID);
        if (media && media->width.value_or(0) > 0 && media->height.value_or(0) > 0) {
            first = &clip;
            firstMedia = media;
        }
    }
    return firstMedia ? std::optional(*firstMedia) : std::nullopt;
}

std::optional<MediaReference> captureMedia(const VelotrineProject& project)
{
    if (auto media = project.screenCaptureMedia())
        return media;
    for (const MediaReference& media : project.media) {
        if (media.relativePath.contains(QStringLiteral("screen"), Qt::CaseInsensitive))
            return media;
    }
    return mainLanePictureMedia(project);
}

// Each side from the capture media when it has one, else from the metadata (0 when unknown).
std::pair<std::int64_t, std::int64_t> recordedCaptureSize(const VelotrineProject& project)
{
    const std::optional<MediaReference> media = captureMedia(project);
    const std::int64_t width = media && media->width ? *media->width : project.metadata.captureWidth;
    const std::int64_t height = media && media->height ? *media->height : project.metadata.captureHeight;
    return { width, height };
}

int qualityCap(ExportSettings::QualityProfile quality)
{
    switch (quality) {
    case ExportSettings::QualityProfile::web:
        return 1280;
    case ExportSettings::QualityProfile::balanced:
        return 1920;
    case ExportSettings::QualityProfile::high:
        return 2560;
    case ExportSettings::QualityProfile::lossless:
        return 0;
    }
    return 0;
}

} // namespace

std::int64_t evenEncodedSide(std::int64_t pixels) { return pixels < 3 ? 2 : pixels & ~std::int64_t(1); }

QSize evenEncodedSize(std::int64_t width, std::int64_t height)
{
    return QSize(int(std::min<std::int64_t>(evenEncodedSide(width), 1 << 30)),
        int(std::min<std::int64_t>(evenEncodedSide(height), 1 << 30)));
}

namespace ExportEncoder {

QSize capturePixelSize(const VelotrineProject& project)
{
    const auto [width, height] = recordedCaptureSize(project);
    return evenEncodedSize(width, height);
}

QSize capturePlateSize(const VelotrineProject& project)
{
    const auto [width, height] = recordedCaptureSize(project);
    return width <= 0 || height <= 0 ? kUnknownCaptureSize : evenEncodedSize(width, height);
}

QSize exportPixelSize(std::int64_t baseWidth, std::int64_t baseHeight, const CanvasSettings& canvas,
    const VelotrineProject& project, ExportSettings::QualityProfile quality)
{
    const double bw = double(atLeastTwo(baseWidth));
    const double bh = double(atLeastTwo(baseHeight));
    const double cw = double(canvas.width);
    const double ch = double(canvas.height);
    const double aspect = std::max(cw, 2.0) / std::max(ch, 1.0);

    double width = 0;
    double height = 0;
    if (std::abs(bw / bh - aspect) >= 0.04) {
        const double longEdge = std::max(bw, bh);
        if (aspect >= 1) {
            width = longEdge;
            height = double(roundHalfAway(longEdge / aspect));
        } else {
            height = longEdge;
            width = double(roundHalfAway(aspect * longEdge));
        }
    } else {
        const double scale = std::max({ 1.0, bw / std::max(cw, 1.0), bh / std::max(ch, 1.0) });
        width = double(roundHalfAway(cw * scale));
        height = double(roundHalfAway(ch * scale));
    }
    width = std::max(width, 2.0);
    height = std::max(height, 2.0);

    if (const int cap = qualityCap(quality); cap > 0) {
        const double longEdge = std::max(width, height);
        if (longEdge > cap) {
            const double factor = cap / longEdge;
            width = double(atLeastTwo(roundHalfAway(width * factor)));
            height = double(atLeastTwo(roundHalfAway(height * factor)));
        }
    } else {
        const QSize capture = capturePixelSize(project);
        if (capture.width() >= 3 && capture.height() >= 3) {
            const double scale = std::max({ capture.width() / width, capture.height() / height, 1.0 });
            width = double(atLeastTwo(roundHalfAway(width * scale)));
            height = double(atLeastTwo(roundHalfAway(height * scale)));
        }
    }
    return evenEncodedSize(std::int64_t(width), std::int64_t(height));
}

} // namespace ExportEncoder

QSize exportPreviewSeedSize(const ExportSettings& settings)
{
    double width = double(settings.width);
    double height = double(settings.height);
    double longSide = 0;
    if (width <= 1) {
        width = 2;
        if (height < 3)
            height = 2;
        longSide = height;
    } else if (height < 2) {
        height = 2;
        longSide = width;
    } else {
        longSide = std::max(width, height);
    }
    const double scale = std::min(720.0 / longSide, 1.0);
    auto side = [scale](double value) {
        std::int64_t rounded = roundHalfAway(value * scale);
        if (rounded < 3)
            rounded = 2;
        return rounded & ~std::int64_t(1);
    };
    return QSize(int(side(width)), int(side(height)));
}

} // namespace velotrine
