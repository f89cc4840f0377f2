#include "Features/Editor/Inspector/ProjectEffects/ZoomInspectorEdits.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Core/Timeline/ZoomPreviewSource.h"
#include "Core/Utilities/NumberText.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ZoomInspectorEdits {

namespace {

// The lane and the end a grown block is held to: without a project only the block itself
// and its own end, so it never grows; the timeline's end never pulls a block back.
struct ZoomLaneLimits {
    QList<ZoomBlock> among;
    double end = 0;
};

ZoomLaneLimits laneLimits(const ZoomBlock& zoom, const VelotrineProject* project)
{
    return { project ? project->timeline.zooms : QList<ZoomBlock> { zoom },
        std::max(project ? project->timeline.duration().seconds : 0.0, zoom.range.end.seconds) };
}

void fitToTransitions(ZoomBlock& zoom, const VelotrineProject* project)
{
    const ZoomLaneLimits lane = laneLimits(zoom, project);
    zoom.growRangeToFitTransitions(lane.among, lane.end);
}

ZoomLayout::TransitionDurations suggestedFor(const ZoomBlock& zoom)
{
    // The long block only bounds each suggestion to its own range.
    return ZoomLayout::suggestedTransition(zoom.motionStyle, magnification(zoom), 1000);
}

QString percent(double fraction) { return fixedQText(fraction * 100, 0) + u'%'; }

QString pointText(double x, double y) { return percent(x) + QStringLiteral(" \u00D7 ") + percent(y); }

} // namespace

const QList<AmountPreset>& amountPresets()
{
    static const QList<AmountPreset> presets {
        { QStringLiteral("1.25\u00D7"), 1.25 },
        { QStringLiteral("1.5\u00D7"), 1.5 },
        { QStringLiteral("2\u00D7"), 2.0 },
        { QStringLiteral("2.5\u00D7"), 2.5 },
        { QStringLiteral("3\u00D7"), 3.0 },
        { QStringLiteral("3.5\u00D7"), 3.5 },
        { QStringLiteral("4\u00D7"), 4.0 },
        { QStringLiteral("5\u00D7"), 5.0 },
    };
    return presets;
}

const QList<ZoomMotionStyle>& styles()
{
    static const QList<ZoomMotionStyle> order { ZoomMotionStyle::cinematic, ZoomMotionStyle::smooth,
        ZoomMotionStyle::slide, ZoomMotionStyle::basic };
    return order;
}

StyleLook styleLook(ZoomMotionStyle style)
{
    switch (style) {
    case ZoomMotionStyle::cinematic:
        return { QStringLiteral("Cinematic"),
            QStringLiteral("Slow dolly \u2014 longer at higher zoom (optional, not for UI highlight)"),
            ZoomEasing::bezier, { 0.58, 0, 0.82, 1 } };
    case ZoomMotionStyle::smooth:
        return { QStringLiteral("Smooth"),
            QStringLiteral("Soft settle on the control \u2014 best default for screen recordings"),
            ZoomEasing::easeInOut, { 0.33, 0, 0.2, 1 } };
    case ZoomMotionStyle::slide:
        return { QStringLiteral("Slide"), QStringLiteral("Pan toward the subject, then scale"), ZoomEasing::bezier,
            { 0.16, 1, 0.3, 1 } };
    case ZoomMotionStyle::basic:
        return { QStringLiteral("Basic"), QStringLiteral("Straight scale, no blur"), ZoomEasing::linear,
            { 0, 0, 1, 1 } };
    }
    return styleLook(ZoomMotionStyle::smooth);
}

QString speedLabel(ZoomSpeedPreset preset)
{
    switch (preset) {
    case ZoomSpeedPreset::smooth:
        return QStringLiteral("Smooth");
    case ZoomSpeedPreset::normal:
        return QStringLiteral("Normal");
    case ZoomSpeedPreset::snappy:
        return QStringLiteral("Snappy");
    }
    return {};
}

double magnification(const ZoomBlock& zoom) { return ZoomLayout::magnification(zoom.strength); }

double strengthForMagnification(double magnification)
{
    // NaN from a typed field reads as the smallest strength.
    const double value = std::isnan(magnification) ? 1.05 : std::max(magnification, 1.05);
    return std::clamp((value - 1) / 1.35, 0.1, 3.0);
}

ZoomBlock withAmount(ZoomBlock zoom, double value, const VelotrineProject* project)
{
    zoom.strength = strengthForMagnification(value);
    const ZoomLayout::TransitionDurations suggested = suggestedFor(zoom);
    zoom.entryDuration = suggested.entry;
    zoom.exitDuration = suggested.exit;
    fitToTransitions(zoom, project);
    return zoom;
}

ZoomBlock withStrength(ZoomBlock zoom, double value)
{
    zoom.strength = strengthForMagnification(value);
    return zoom;
}

ZoomBlock withStyle(ZoomBlock zoom, ZoomMotionStyle style, const VelotrineProject* project)
{
    const StyleLook look = styleLook(style);
    zoom.motionStyle = style;
    zoom.easingLinked = true;
    zoom.easing = zoom.exitEasing = look.easing;
    zoom.bezier = zoom.exitBezier = look.bezier;
    const ZoomLayout::TransitionDurations suggested = suggestedFor(zoom);
    zoom.entryDuration = suggested.entry;
    zoom.exitDuration = suggested.exit;
    fitToTransitions(zoom, project);
    return zoom;
}

ZoomBlock withSpeed(ZoomBlock zoom, ZoomSpeedPreset preset, const VelotrineProject* project)
{
    const ZoomLaneLimits lane = laneLimits(zoom, project);
    zoom.applySpeedPreset(preset, lane.among, lane.end);
    return zoom;
}

ZoomBlock withEntry(ZoomBlock zoom, double seconds, const VelotrineProject* project)
{
    zoom.entryDuration = seconds;
    fitToTransitions(zoom, project);
    return zoom;
}

ZoomBlock withExit(ZoomBlock zoom, double seconds, const VelotrineProject* project)
{
    zoom.exitDuration = seconds;
    fitToTransitions(zoom, project);
    return zoom;
}

ZoomBlock withHold(ZoomBlock zoom, double seconds, const VelotrineProject* project)
{
    const ZoomLaneLimits lane = laneLimits(zoom, project);
    const double start = zoom.range.start.seconds;
    const double length = std::isnan(seconds) ? 0.2 : std::max(seconds, 0.2);
    zoom.range = ZoomLayout::clampRange(MediaRange { MediaTime(start), MediaTime(start + length) }, zoom.id, lane.among,
        {}, lane.end, ZoomLayout::ResizeMode::trailing);
    return zoom;
}

ZoomBlock withTarget(ZoomBlock zoom, double x, double y)
{
    zoom.targetX = x;
    zoom.targetY = y;
    return zoom;
}

ZoomBlock withFollow(ZoomBlock zoom, bool follow)
{
    zoom.followCursor = follow;
    return zoom;
}

ZoomBlock withLink(ZoomBlock zoom, bool linked)
{
    zoom.easingLinked = linked;
    if (linked) {
        zoom.exitEasing = zoom.easing;
        zoom.exitBezier = zoom.bezier;
    }
    return zoom;
}

ZoomBlock withEntryEasing(ZoomBlock zoom, std::optional<ZoomEasing> easing, std::optional<CubicBezierEasing> bezier)
{
    if (easing)
        zoom.easing = *easing;
    if (bezier)
        zoom.bezier = *bezier;
    if (zoom.easingLinked) {
        zoom.exitEasing = zoom.easing;
        zoom.exitBezier = zoom.bezier;
    }
    return zoom;
}

ZoomBlock withExitEasing(ZoomBlock zoom, std::optional<ZoomEasing> easing, std::optional<CubicBezierEasing> bezier)
{
    if (easing)
        zoom.exitEasing = *easing;
    if (bezier)
        zoom.exitBezier = *bezier;
    return zoom;
}

bool isAmountSelected(const ZoomBlock& zoom, double presetMagnification)
{
    return std::abs(magnification(zoom) - presetMagnification) < 0.08;
}

bool isSpeedSelected(const ZoomBlock& zoom, ZoomSpeedPreset preset)
{
    const ZoomLayout::TransitionDurations suggested = suggestedFor(zoom);
    const double factor = ZoomBlock::speedPresetFactor(preset);
    return std::abs(zoom.entryDuration - std::max(suggested.entry * factor, 0.08)) < 0.08
        && std::abs(zoom.exitDuration - std::max(suggested.exit * factor, 0.08)) < 0.08;
}

std::optional<QPointF> liveFollowPoint(const ZoomBlock& zoom, const VelotrineProject* project, double playhead)
{
    if (!zoom.followCursor || !project)
        return std::nullopt;
    const QList<TimelineClip> screenClips = ZoomPreviewSource::screenClipCandidates(*project);
    const double progress = ZoomLayout::progress(playhead, zoom);
    if (progress <= 0.001)
        return std::nullopt;
    const double scale = 1 + (magnification(zoom) - 1) * progress;
    double lock = 1;
    const double start = zoom.range.start.seconds;
    if (zoom.range.end.seconds > start && playhead < start + ZoomLayout::effectiveTransitionDurations(zoom).entry)
        lock = std::min(progress, 1.0);

    std::optional<ZoomLayout::PlateContext> context;
    const TimelineClip* plateClip = nullptr;
    for (const TimelineClip& clip : screenClips) {
        if (clip.start.seconds - 0.002 <= playhead && playhead <= clip.start.seconds + clip.duration.seconds + 0.002) {
            plateClip = &clip;
            break;
        }
    }
    if (!plateClip && !screenClips.isEmpty())
        plateClip = &screenClips.constFirst();
    if (plateClip) {
        const LayerTransform pose = LayerKeyframeSampler::transform(
            playhead - plateClip->start.seconds, plateClip->transform, plateClip->keyframes, plateClip->autoAnimate);
        const InteractionTrack& track = project->interactions;
        context = ZoomLayout::PlateContext { std::max(pose.width * double(project->canvas.width), 2.0),
            std::max(pose.height * double(project->canvas.height), 2.0), pose,
            (track.captureWidth > 0 ? double(track.captureWidth) : 1.0) / std::max(double(track.captureHeight), 1.0) };
    }
    return ZoomLayout::followCapturePoint(playhead, zoom, project->interactions, screenClips, project->cursor,
        project->smartZoom.panSpeed, project->smartZoom.safeZoneFraction, context, scale, lock);
}

Readout readout(const ZoomBlock& zoom, const std::optional<QPointF>& livePoint)
{
    if (!zoom.followCursor)
        return { pointText(zoom.targetX, zoom.targetY), {} };
    const QString anchor = QStringLiteral("Entry anchor ") + pointText(zoom.targetX, zoom.targetY);
    if (!livePoint)
        return { {}, anchor };
    return { QStringLiteral("Following \u00B7 ") + pointText(livePoint->x(), livePoint->y()), anchor };
}

QString selectionText(qsizetype selectionCount)
{
    if (selectionCount < 2)
        return {};
    return QStringLiteral("Applies to %1 selected zooms").arg(QString::number(selectionCount));
}

} // namespace velotrine::ZoomInspectorEdits
