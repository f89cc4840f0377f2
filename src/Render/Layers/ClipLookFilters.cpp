#include "Render/Layers/ClipLookFilters.h"

#include "Platform/Imaging/ColorFilters.h"
#include "Platform/Imaging/LensFilters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kToneThreshold = 0.002;
constexpr double kStrengthThreshold = 0.01;
constexpr double kTimedLookLead = 0.0005;

bool usable(const std::optional<QRectF>& extent)
{
    return extent && std::isfinite(extent->x()) && std::isfinite(extent->y()) && std::isfinite(extent->width())
        && std::isfinite(extent->height()) && extent->width() > 1 && extent->height() > 1;
}

// Crops to the working extent: what lies outside it becomes transparent.
void cropTo(QImage& image, const QRectF& extent)
{
    const QRectF whole(image.rect());
    if (extent.contains(whole))
        return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath outside;
    outside.addRect(whole);
    QPainterPath inside;
    inside.addRect(extent);
    painter.fillPath(outside.subtracted(inside), Qt::transparent);
}

} // namespace

bool ClipLookFilters::blurs(const ClipLook& look) { return look.blur > kStrengthThreshold; }

QImage ClipLookFilters::applying(
    const ClipLook& look, const QImage& image, std::optional<QRectF> workingExtent, EdgeMode edges)
{
    const bool tone = std::abs(look.brightness) > kToneThreshold || std::abs(look.contrast) > kToneThreshold
        || std::abs(look.saturation) > kToneThreshold;
    const bool warmth = std::abs(look.warmth) > kToneThreshold;
    const bool blur = blurs(look);
    const bool fisheye = look.fisheye > kStrengthThreshold;
    const bool vignette = look.vignette > kStrengthThreshold;
    if (image.isNull() || !(tone || warmth || blur || fisheye || vignette))
        return image;
    const QRectF extent = usable(workingExtent) ? *workingExtent : QRectF(image.rect());

    // Neighbouring stages that work pixel by pixel share one pass over the frame, which reads
    // the picture and writes the result (the picture is shared: the player's frame).
    const ColorControls controls { 1 + look.saturation, look.brightness * 0.45, 1 + look.contrast * 0.55 };
    const WhitePoint neutral { 6500 + look.warmth * 2400, 0 };
    const WhitePoint target { 6500, 0 };
    QImage result;
    if (tone && warmth)
        result = withColorControlsAndTemperature(image, controls, neutral, target);
    else if (tone)
        result = withColorControls(image, controls.saturation, controls.brightness, controls.contrast);
    else if (warmth)
        result = withTemperatureAndTint(image, neutral, target);
    else
        result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    if (blur) {
        gaussianBlur(result, look.blur * 14, edges);
        cropTo(result, extent);
    }
    const VignetteParameters shading { 1.5 * look.vignette, 1.8 + 1.4 * look.vignette };
    if (fisheye) {
        if (const std::optional<FisheyeFilter> filter = fisheyeCIFilter(extent, look.fisheye)) {
            bumpDistort(result, filter->centre, filter->radius, filter->scale,
                vignette ? std::optional(shading) : std::nullopt);
            cropTo(result, extent);
            return result;
        }
    }
    if (vignette)
        applyVignette(result, shading.intensity, shading.radius);
    return result;
}

std::optional<QImage> ClipLookFilters::applying(const ClipLook& look, const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    return applying(look, image, std::nullopt, EdgeMode::transparent);
}

std::optional<FisheyeFilter> ClipLookFilters::fisheyeCIFilter(const QRectF& extent, double amount)
{
    if (!(amount > kStrengthThreshold) || !usable(extent))
        return std::nullopt;
    return FisheyeFilter { extent.center(), std::hypot(extent.width(), extent.height()) * 0.52,
        std::min(amount * 0.85, 0.92) };
}

QImage ClipLookFilters::gradedNSImage(const QImage& image, const ClipLook& look)
{
    if (look.isIdentity() || image.isNull())
        return image;
    std::optional<QImage> graded = applying(look, image);
    return graded && !graded->isNull() ? *graded : image;
}

std::optional<LookVideoComposition> ClipLookFilters::videoComposition(const ClipLook& look)
{
    if (look.isIdentity())
        return std::nullopt;
    // One look for all time.
    return LookVideoComposition({ TimedClipLook { -INFINITY, INFINITY, look } });
}

std::optional<LookVideoComposition> ClipLookFilters::videoComposition(const std::vector<TimedClipLook>& timedLooks)
{
    if (std::all_of(
            timedLooks.begin(), timedLooks.end(), [](const TimedClipLook& entry) { return entry.look.isIdentity(); }))
        return std::nullopt;
    return LookVideoComposition(timedLooks);
}

LookVideoComposition::LookVideoComposition(std::vector<TimedClipLook> timedLooks)
    : m_timedLooks(std::move(timedLooks))
{
}

ClipLook LookVideoComposition::look(double seconds) const
{
    for (const TimedClipLook& entry : m_timedLooks) {
        if (seconds >= entry.start - kTimedLookLead && seconds < entry.end - kTimedLookLead)
            return entry.look;
    }
    return ClipLook {};
}

QImage LookVideoComposition::frame(const QImage& source, double seconds) const
{
    if (source.isNull())
        return source;
    return ClipLookFilters::applying(look(seconds), source, QRectF(source.rect()), EdgeMode::clamp);
}

} // namespace velotrine
