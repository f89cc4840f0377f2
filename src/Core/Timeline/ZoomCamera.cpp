// The zoom camera: scale, anchor and visible window of the screen plate at a time.
#include "Core/Timeline/ZoomLayout.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/ZoomFollow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine {

namespace {

// Below this the camera is the identity: the first instants of an entry, the last of an exit.
constexpr double kIdentityScale = 1.002;
// How far past the last main screen clip a block still zooms (rounding of clip ends).
constexpr double kPictureEndSlack = 0.002;
// The follow takes over only once the zoom-in has all but finished, until the zoom-out begins.
constexpr double kFollowEngaged = 0.999;

double clampUnit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

struct Curve {
    bool identity = true;
    CubicBezierEasing bezier { 0, 0, 1, 1 };

    double at(double u) const { return identity ? u : bezier.evaluate(u); }
};

Curve curveOf(ZoomEasing easing, const CubicBezierEasing& custom, ZoomMotionStyle style)
{
    switch (easing) {
    case ZoomEasing::linear:
        return {};
    case ZoomEasing::easeIn:
        return { false, { 0.42, 0, 1, 1 } };
    case ZoomEasing::easeOut:
        return { false, { 0, 0, 0.58, 1 } };
    case ZoomEasing::easeInOut:
        switch (style) {
        case ZoomMotionStyle::cinematic:
            return { false, { 0.58, 0, 0.82, 1 } };
        case ZoomMotionStyle::smooth:
            return { false, { 0.33, 0, 0.2, 1 } };
        case ZoomMotionStyle::slide:
            return { false, { 0.16, 1, 0.3, 1 } };
        case ZoomMotionStyle::basic:
            return {};
        }
        return {};
    case ZoomEasing::bezier:
        return { false, custom };
    }
    return {};
}

Curve inCurve(const ZoomBlock& zoom) { return curveOf(zoom.easing, zoom.bezier, zoom.motionStyle); }

Curve outCurve(const ZoomBlock& zoom)
{
    if (zoom.easingLinked)
        return inCurve(zoom);
    return curveOf(zoom.exitEasing, zoom.exitBezier, zoom.motionStyle);
}

// The window centre on one axis: the focus kept so that a window of half-size `half` stays
// within [low, high], or the middle when the content is narrower than the window.
double windowCentre(double focus, double low, double high, double half)
{
    if (high - low >= 2 * half - 0.0001)
        return std::min(std::max(focus, low + half), high - half);
    return (low + high) / 2;
}

} // namespace

ZoomLayout::Frame ZoomLayout::Frame::identity() { return {}; }

CubicBezierEasing ZoomLayout::resolvedInBezier(const ZoomBlock& zoom) { return inCurve(zoom).bezier; }

CubicBezierEasing ZoomLayout::resolvedOutBezier(const ZoomBlock& zoom) { return outCurve(zoom).bezier; }

double ZoomLayout::zoomInCurve(double fraction, const ZoomBlock& zoom) { return inCurve(zoom).at(clampUnit(fraction)); }

double ZoomLayout::zoomOutCurve(double remaining, const ZoomBlock& zoom)
{
    const double elapsed = clampUnit(1 - clampUnit(remaining));
    return 1 - outCurve(zoom).at(elapsed);
}

double ZoomLayout::focusMix(double seconds, const ZoomBlock& zoom, double scaleProgress)
{
    const double start = zoom.range.start.seconds;
    const double end = zoom.range.end.seconds;
    if (!(end > start))
        return scaleProgress;
    const TransitionDurations durations = effectiveTransitionDurations(zoom);
    // The focus stays on the target while the magnification falls.
    if (seconds > end - durations.exit)
        return scaleProgress > 0.0001 ? 1 : 0;
    double lead = 0;
    switch (zoom.motionStyle) {
    case ZoomMotionStyle::cinematic:
        lead = 1.1;
        break;
    case ZoomMotionStyle::smooth:
        lead = 0.86;
        break;
    case ZoomMotionStyle::slide:
        lead = 1.42;
        break;
    case ZoomMotionStyle::basic:
        return scaleProgress;
    }
    if (seconds < start + durations.entry) {
        const double elapsed = (seconds - start) / durations.entry;
        return zoomInCurve(std::min(1.0, std::max(0.0, elapsed) * lead), zoom);
    }
    return 1;
}

double ZoomLayout::motionBlurRadius(double seconds, const ZoomBlock& zoom)
{
    if (zoom.motionStyle != ZoomMotionStyle::slide)
        return 0;
    constexpr double step = 1.0 / 48;
    const double speed = std::abs(progress(seconds + step, zoom) - progress(seconds, zoom)) / step;
    return std::min(18.0, std::log(std::max(magnification(zoom.strength), 1.08)) * speed * 4.8);
}

QPointF ZoomLayout::plateFocusPoint(double captureX, double captureY, const std::optional<PlateContext>& plateContext)
{
    if (!plateContext)
        return { captureX, captureY };
    const PlateContext& plate = *plateContext;
    const LayerFrameStyle::ContentLayout media = LayerFrameStyle::contentLayout(
        plate.plateWidth, plate.plateHeight, plate.contentTransform, plate.mediaAspect);
    double x = media.offsetX + media.width * clampUnit(captureX);
    double y = media.offsetY + media.height * clampUnit(captureY);
    if (plate.plateWidth >= 1)
        x /= plate.plateWidth;
    if (plate.plateHeight >= 1)
        y /= plate.plateHeight;
    return { x, y };
}

QPointF ZoomLayout::zoomedMediaOrigin(QPointF destOrigin, QPointF plateOrigin, QSizeF plateSize, const Frame& frame)
{
    const double s = std::max(frame.scale, 1.0);
    return { destOrigin.x() * s + (1 - s) * plateOrigin.x() - frame.windowMinX * plateSize.width() * s,
        destOrigin.y() * s + (1 - s) * plateOrigin.y() - frame.windowMinY * plateSize.height() * s };
}

ZoomLayout::Frame ZoomLayout::frame(double seconds, const QList<ZoomBlock>& zooms, const InteractionTrack* interactions,
    const QList<TimelineClip>& screenClips, const CursorEnhancement& cursorSettings, double panSpeed,
    double safeZoneFraction, const ContentBounds& content, const std::optional<PlateContext>& plateContext)
{
    const auto active = std::find_if(zooms.begin(), zooms.end(), [&](const ZoomBlock& zoom) {
        return zoom.range.start.seconds <= seconds && seconds <= zoom.range.end.seconds;
    });
    if (active == zooms.end())
        return Frame::identity();
    const ZoomBlock& zoom = *active;

    // Past the end of the picture there is nothing to zoom into.
    bool anyMain = false;
    double pictureEnd = -std::numeric_limits<double>::infinity();
    for (const TimelineClip& clip : screenClips) {
        if (clip.isPrimaryMainPicture()) {
            anyMain = true;
            pictureEnd = std::max(pictureEnd, clip.start.seconds + clip.duration.seconds);
        }
    }
    if (anyMain && seconds > pictureEnd + kPictureEndSlack)
        return Frame::identity();

    const double p = progress(seconds, zoom);
    // Geometric growth: equal time steps give equal zoom ratios.
    const double scale = std::exp(p * std::log(std::max(magnification(zoom.strength), 1.0)));
    if (scale <= kIdentityScale)
        return Frame::identity();

    const double mix = focusMix(seconds, zoom, p);
    const QPointF target(0.5 + (zoom.targetX - 0.5) * mix, 0.5 + (zoom.targetY - 0.5) * mix);

    std::optional<QPointF> focus;
    if (interactions && zoom.followCursor && p > kFollowEngaged) {
        if (const auto cursor
            = ZoomFollow::sampledCursor(seconds, *interactions, screenClips, cursorSettings, panSpeed)) {
            const ZoomFollow::Follow follow
                = ZoomFollow::follow(*cursor, target, scale, content, safeZoneFraction, plateContext);
            QPointF point = follow.followed;
            if (plateContext) {
                const QPointF capture = ZoomFollow::captureFromCrop(point, plateContext->contentTransform);
                point = plateFocusPoint(capture.x(), capture.y(), plateContext);
            }
            focus = QPointF(std::clamp(point.x(), std::min(content.minX, content.maxX), content.maxX),
                std::clamp(point.y(), std::min(content.minY, content.maxY), content.maxY));
        }
    }
    const QPointF f = focus ? *focus : plateFocusPoint(target.x(), target.y(), plateContext);

    const double half = scale >= 1 ? 0.5 / scale : 0.5;
    const double cx = windowCentre(f.x(), content.minX, content.maxX, half);
    const double cy = windowCentre(f.y(), content.minY, content.maxY, half);
    const double travel = 1 - 1 / scale;
    const bool anchored = scale > 1.001 && travel > 0.0001;

    Frame result;
    result.scale = scale;
    result.windowMinX = cx - half;
    result.windowMinY = cy - half;
    result.anchorX = anchored ? (cx - half) / travel : cx;
    result.anchorY = anchored ? (cy - half) / travel : cy;
    result.motionBlur = motionBlurRadius(seconds, zoom);
    return result;
}

std::optional<QPointF> ZoomLayout::followCapturePoint(double seconds, const ZoomBlock& zoom,
    const InteractionTrack& interactions, const QList<TimelineClip>& screenClips,
    const CursorEnhancement& cursorSettings, double panSpeed, double safeZoneFraction,
    const std::optional<PlateContext>& plateContext, double scale, double lock)
{
    const double start = zoom.range.start.seconds;
    const double end = zoom.range.end.seconds;
    if (!(start <= seconds && seconds <= end) || !(start < end) || !zoom.followCursor)
        return std::nullopt;
    const double p = progress(seconds, zoom);
    if (!(p > 0.001))
        return std::nullopt;
    const auto cursor = ZoomFollow::sampledCursor(seconds, interactions, screenClips, cursorSettings, panSpeed);
    if (!cursor)
        return std::nullopt;
    const double mix = focusMix(seconds, zoom, p);
    const QPointF target(0.5 + (zoom.targetX - 0.5) * mix, 0.5 + (zoom.targetY - 0.5) * mix);
    // The viewfinder shows the whole capture, so the window is kept inside it.
    const ZoomFollow::Follow follow
        = ZoomFollow::follow(*cursor, target, scale, ContentBounds {}, safeZoneFraction, plateContext);
    const QPointF blended = follow.target + (follow.followed - follow.target) * lock;
    if (plateContext)
        return ZoomFollow::captureFromCrop(blended, plateContext->contentTransform);
    return blended;
}

} // namespace velotrine
