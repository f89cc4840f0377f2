#include "Core/Timeline/ZoomFollow.h"

#include "Core/Models/InteractionTrackIndex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine::ZoomFollow {

namespace {

constexpr int kSamples = 11;
// The follow always smooths the pointer at least this much, so that the camera moves more
// calmly than the drawn cursor.
constexpr double kMinimumSmoothing = 0.65;
constexpr double kMinimumWindow = 0.0005;

double clampedOrLow(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// As in the camera's window: the centre that keeps a window of half-size `half` inside
// [low, high], or the middle when it does not fit.
double keepInside(double centre, double low, double high, double half)
{
    if (high - low >= 2 * half - 0.0001)
        return std::min(std::max(centre, low + half), high - half);
    return (low + high) / 2;
}

// The camera holds still while the cursor stays within the band [c - half + margin,
// c + half - margin]; past it the centre moves so that the cursor sits on the band's edge.
double deadZone(double centre, double cursor, double half, double margin)
{
    if (cursor < centre - half + margin)
        return cursor + half - margin;
    if (cursor > centre + half - margin)
        return cursor - half + margin;
    return centre;
}

// The margin on each side as a share of the window: 0.3 for the default 0.4 safe zone,
// never below 0.28 (a free band of at most 44 % of the window).
double marginShare(double safeZoneFraction)
{
    const double share = safeZoneFraction >= 0.2 ? (1 - std::min(safeZoneFraction, 0.7)) / 2 : 0.4;
    return std::max(share, 0.28);
}

} // namespace

std::optional<QPointF> sampledCursor(double seconds, const InteractionTrack& interactions,
    const QList<TimelineClip>& screenClips, const CursorEnhancement& cursorSettings, double panSpeed)
{
    if (interactions.events.isEmpty())
        return std::nullopt;
    const double reach = panSpeed >= 0 ? 0.045 + 0.165 * (1 - std::min(panSpeed, 1.0)) : 0.21;
    // One lookup of the track's tables for all eleven samples.
    const std::shared_ptr<const InteractionTrackIndex> index = InteractionTrackIndex::of(interactions);
    double sumX = 0;
    double sumY = 0;
    double sumWeight = 0;
    for (int k = 0; k < kSamples; ++k) {
        const double offset = k / 10.0 - 0.5;
        const double weight = 0.5 + 0.5 * std::cos(offset * std::numbers::pi);
        const double at = seconds + 2 * offset * reach;
        const double sampleTime = std::isnan(at) ? 0 : std::max(0.0, at);
        const auto position
            = index->followFocusPosition(sampleTime, screenClips, cursorSettings.smoothing, kMinimumSmoothing, false);
        if (!position)
            continue;
        sumX += weight * position->x();
        sumY += weight * position->y();
        sumWeight += weight;
    }
    if (sumWeight <= 0.001)
        return std::nullopt;
    return QPointF(sumX / sumWeight, sumY / sumWeight);
}

Follow follow(QPointF cursor, QPointF target, double scale, const ZoomLayout::ContentBounds& limits,
    double safeZoneFraction, const std::optional<ZoomLayout::PlateContext>& plateContext)
{
    const double share = marginShare(safeZoneFraction);
    if (!plateContext) {
        const double window = std::max(scale >= 1 ? std::min(1 / scale, 1.0) : 1.0, kMinimumWindow);
        const double half = window / 2;
        const auto axis = [&](double aim, double pointer, double low, double high) {
            const double base = keepInside(aim, low, high, half);
            const double centre = deadZone(base, clampedOrLow(pointer, low, high), half, window * share);
            return keepInside(centre, low, high, half);
        };
        return { target,
            { axis(target.x(), cursor.x(), limits.minX, limits.maxX),
                axis(target.y(), cursor.y(), limits.minY, limits.maxY) } };
    }

    // In the crop window, whose visible part of the plate depends on the two aspects.
    const LayerTransform::Crop crop = plateContext->contentTransform.sanitizedCrop();
    const double visibleWidth = std::max(1 - crop.left - crop.right, 0.05);
    const double visibleHeight = std::max(1 - crop.top - crop.bottom, 0.05);
    const double cropAspect = std::max(visibleWidth / visibleHeight * plateContext->mediaAspect, 0.05);
    const double plateAspect = std::max(plateContext->plateWidth, 1.0) / std::max(plateContext->plateHeight, 1.0);
    const double ratio = plateAspect / cropAspect;
    const double zoom = std::max(scale, 1.0);
    const double windowX = std::max((ratio < 1 ? ratio : 1.0) / zoom, kMinimumWindow);
    const double windowY = std::max((ratio < 1 ? 1.0 : 1 / ratio) / zoom, kMinimumWindow);
    const QPointF aim((target.x() - crop.left) / visibleWidth, (target.y() - crop.top) / visibleHeight);
    const QPointF pointer((cursor.x() - crop.left) / visibleWidth, (cursor.y() - crop.top) / visibleHeight);
    const auto axis = [&](double aimAxis, double pointerAxis, double window) {
        const double half = window / 2;
        const double base = keepInside(aimAxis, 0, 1, half);
        const double centre = deadZone(base, clampedOrLow(pointerAxis, 0, 1), half, window * share);
        return keepInside(centre, 0, 1, half);
    };
    return { aim, { axis(aim.x(), pointer.x(), windowX), axis(aim.y(), pointer.y(), windowY) } };
}

QPointF captureFromCrop(QPointF cropPoint, const LayerTransform& transform)
{
    const LayerTransform::Crop crop = transform.sanitizedCrop();
    const double x = crop.left + cropPoint.x() * std::max(1 - crop.left - crop.right, 0.05);
    const double y = crop.top + cropPoint.y() * std::max(1 - crop.top - crop.bottom, 0.05);
    return { clampedOrLow(x, 0, 1), clampedOrLow(y, 0, 1) };
}

} // namespace velotrine::ZoomFollow
