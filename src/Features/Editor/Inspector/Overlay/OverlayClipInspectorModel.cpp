#include "Features/Editor/Inspector/Overlay/OverlayClipInspectorModel.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Features/Editor/Inspector/ClipEditTarget.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kOverlayDefaultAspect = 16.0 / 9.0;
constexpr double kOverlayFillsCanvas = 0.012;
constexpr double kOverlayVisualSideLower = 0.08;
constexpr double kOverlayResetCornerRadius = 0.012;
constexpr double kOverlayAudibleVolume = 0.001;

double overlayCanvasSide(int pixels) { return pixels < 1 ? 1.0 : double(pixels); }

} // namespace

void OverlayClipInspectorModel::setInputs(const OverlayInspectorInputs& inputs)
{
    if (m_drag.isActive() && inputs.common.clip.id != m_inputs.common.clip.id)
        finishDrag();
    m_inputs = inputs;
    m_selectedKeys = inputs.common.selectedKeyframeIDs;
}

const TimelineClip& OverlayClipInspectorModel::workingClip() const
{
    return m_drag.isActive() ? m_drag.live() : m_inputs.common.clip;
}

void OverlayClipInspectorModel::beginDrag()
{
    m_drag.begin(m_inputs.common.clip);
    m_dragMotionTargets.reset();
}

void OverlayClipInspectorModel::finishDrag()
{
    if (const auto made = m_drag.finish())
        callInspector(m_inputs.common.onCommit, made->first, made->second);
    callInspector(onSent);
}

void OverlayClipInspectorModel::send(const TimelineClip& edited)
{
    if (m_drag.isActive()) {
        m_drag.step(edited);
        callInspector(m_inputs.common.onLive, edited);
    } else {
        callInspector(m_inputs.onChange, edited);
    }
    callInspector(onSent);
}

void OverlayClipInspectorModel::writeSelectedKeys(const QSet<QUuid>& ids)
{
    m_selectedKeys = ids;
    callInspector(m_inputs.common.setSelectedKeyframeIDs, ids);
}

LayerTransform OverlayClipInspectorModel::editTransformOf(const TimelineClip& clip) const
{
    return ClipEditTarget::editTransform(clip, m_selectedKeys, m_inputs.common.playheadSeconds);
}

LayerTransform OverlayClipInspectorModel::editTransform() const { return editTransformOf(workingClip()); }

TimelineClip OverlayClipInspectorModel::posed(const TimelineClip& from, const LayerTransform& pose) const
{
    TimelineClip edited = from;
    edited.applyTransformEdit(pose, m_selectedKeys, m_inputs.common.playheadSeconds);
    return edited;
}

double OverlayClipInspectorModel::safeMediaAspect(double aspect)
{
    // A NaN would pass every max() and reach the pose.
    return std::isfinite(aspect) && aspect > 0 ? aspect : kOverlayDefaultAspect;
}

double OverlayClipInspectorModel::canvasAspect() const
{
    return overlayCanvasSide(m_inputs.canvasWidth) / overlayCanvasSide(m_inputs.canvasHeight);
}

double OverlayClipInspectorModel::visualAspect() const
{
    const LayerTransform t = editTransform();
    return canvasAspect() * std::max(t.width, kFrameLower) / std::max(t.height, kFrameLower);
}

bool OverlayClipInspectorModel::matchesVisualAspect(double aspect) const
{
    return std::abs(visualAspect() - aspect) < kAspectTolerance;
}

std::pair<double, double> OverlayClipInspectorModel::widthPixelRange() const
{
    return { 8, double(std::max(m_inputs.canvasWidth, 8)) * kFrameUpper };
}

std::pair<double, double> OverlayClipInspectorModel::heightPixelRange() const
{
    return { 8, double(std::max(m_inputs.canvasHeight, 8)) * kFrameUpper };
}

void OverlayClipInspectorModel::poseEdit(const std::function<void(LayerTransform& pose)>& change)
{
    LayerTransform pose = editTransform();
    change(pose);
    send(posed(workingClip(), pose));
}

void OverlayClipInspectorModel::setFrameSize(double value, bool width)
{
    if (!std::isfinite(value))
        return;
    poseEdit([value, width](LayerTransform& t) {
        const double w0 = t.width;
        const double h0 = t.height;
        if (width) {
            const double w = std::clamp(value, kFrameLower, kFrameUpper);
            t.x = (t.x - w0 / 2) + w / 2;
            t.width = w;
            if (t.aspectLocked) {
                const double h = std::clamp(w * h0 / std::max(w0, 0.0001), kFrameLower, kFrameUpper);
                t.y = (t.y - h0 / 2) + h / 2;
                t.height = h;
            }
        } else {
            const double h = std::clamp(value, kFrameLower, kFrameUpper);
            t.y = (t.y - h0 / 2) + h / 2;
            t.height = h;
            if (t.aspectLocked) {
                const double w = std::clamp(h * w0 / std::max(h0, 0.0001), kFrameLower, kFrameUpper);
                t.x = (t.x - w0 / 2) + w / 2;
                t.width = w;
            }
        }
    });
}

void OverlayClipInspectorModel::setFrameWidth(double value) { setFrameSize(value, true); }

void OverlayClipInspectorModel::setFrameHeight(double value) { setFrameSize(value, false); }

void OverlayClipInspectorModel::setFrameWidthPixels(double pixels)
{
    if (std::isfinite(pixels))
        setFrameSize(pixels / overlayCanvasSide(m_inputs.canvasWidth), true);
}

void OverlayClipInspectorModel::setFrameHeightPixels(double pixels)
{
    if (std::isfinite(pixels))
        setFrameSize(pixels / overlayCanvasSide(m_inputs.canvasHeight), false);
}

void OverlayClipInspectorModel::toggleAspectLock()
{
    poseEdit([](LayerTransform& t) { t.aspectLocked = !t.aspectLocked; });
}

void OverlayClipInspectorModel::setPerspective(double value)
{
    poseEdit([value](LayerTransform& t) { t = LayerPoseEdits::withPerspective(t, value); });
}

LayerTransform OverlayClipInspectorModel::withVisualAspect(LayerTransform pose, double width, double height) const
{
    const double target = width / std::max(height, 0.01);
    const double ratio = target / std::max(canvasAspect(), 0.01);
    const double w0 = std::max(pose.width, kFrameLower);
    const double h0 = std::max(pose.height, kFrameLower);
    double w = std::sqrt(w0 * h0 * ratio);
    double h = w / ratio;
    const double larger = std::max(w, h);
    if (larger > 1) {
        w /= larger;
        h /= larger;
    }
    pose.width = std::clamp(w, kOverlayVisualSideLower, 1.0);
    pose.height = std::clamp(h, kOverlayVisualSideLower, 1.0);
    return pose;
}

void OverlayClipInspectorModel::applyVisualAspect(double width, double height)
{
    poseEdit([this, width, height](LayerTransform& t) { t = withVisualAspect(t, width, height); });
}

void OverlayClipInspectorModel::applyMediaAspect()
{
    applyVisualAspect(std::max(safeMediaAspect(m_inputs.mediaAspect), kFrameLower), 1);
}

void OverlayClipInspectorModel::resetFrame()
{
    const double a = std::round(std::max(safeMediaAspect(m_inputs.mediaAspect), kFrameLower) * 10000) / 10000;
    const double c = std::max(canvasAspect(), kFrameLower);
    double width = 1;
    double height = 1;
    if (a > c)
        height = c / a;
    else
        width = a / c;
    LayerTransform pose = LayerTransform::identity;
    pose.x = 0.5;
    pose.y = 0.5;
    pose.width = std::clamp(width, kFrameLower, 1.0);
    pose.height = std::clamp(height, kFrameLower, 1.0);
    pose.perspective = LayerPoseEdits::kResetPerspective;
    pose.opacity = 1;
    pose.cornerRadius = kOverlayResetCornerRadius;
    pose.maskShape = LayerTransform::MaskShape::rounded;
    pose.contentFit = LayerTransform::ContentFit::cover;
    pose.aspectLocked = true;
    send(posed(workingClip(), pose));
}

void OverlayClipInspectorModel::setContentFit(LayerTransform::ContentFit fit)
{
    LayerTransform pose = editTransform();
    pose.contentFit = fit;
    const TimelineClip first = posed(workingClip(), pose);
    send(first);
    if (fit != LayerTransform::ContentFit::fit || first.track != TrackKind::screen)
        return;
    const LayerTransform now = editTransformOf(first);
    const bool fillsCanvas = std::abs(now.width - 1) < kOverlayFillsCanvas
        && std::abs(now.height - 1) < kOverlayFillsCanvas && std::abs(now.x - 0.5) < kOverlayFillsCanvas
        && std::abs(now.y - 0.5) < kOverlayFillsCanvas;
    const double media = safeMediaAspect(m_inputs.mediaAspect);
    const double visual = canvasAspect() * std::max(now.width, kFrameLower) / std::max(now.height, kFrameLower);
    if (fillsCanvas || std::abs(visual - media) < kAspectTolerance)
        return;
    // From the clip the first edit made, never from the host's: both changes go out.
    send(posed(first, withVisualAspect(now, std::max(media, kFrameLower), 1)));
}

void OverlayClipInspectorModel::setClipsToBounds(bool on)
{
    TimelineClip edited = workingClip();
    edited.clipsToBounds = on;
    send(edited);
}

QList<LayerTransform::MaskShape> OverlayClipInspectorModel::maskOptions() const
{
    using Mask = LayerTransform::MaskShape;
    QList<Mask> options { Mask::rectangle, Mask::rounded, Mask::circle };
    if (editTransform().maskShape == Mask::path)
        options.append(Mask::path);
    return options;
}

void OverlayClipInspectorModel::setCrop(CropSide side, double value)
{
    const LayerTransform t = editTransform();
    double crop[4] = { t.cropLeft, t.cropRight, t.cropTop, t.cropBottom };
    crop[int(side)] = value;
    for (double& v : crop)
        v = std::isnan(v) ? 0 : std::clamp(v, 0.0, kCropUpper);
    TimelineClip edited = workingClip();
    const auto write = [&crop](LayerTransform& pose) {
        pose.cropLeft = crop[0];
        pose.cropRight = crop[1];
        pose.cropTop = crop[2];
        pose.cropBottom = crop[3];
        pose.contentFit = LayerTransform::ContentFit::cover;
    };
    write(edited.transform);
    for (LayerKeyframe& keyframe : edited.keyframes)
        write(keyframe.transform);
    send(edited);
}

void OverlayClipInspectorModel::resetCrop()
{
    TimelineClip edited = workingClip();
    const auto write = [](LayerTransform& pose) {
        pose.cropLeft = pose.cropRight = pose.cropTop = pose.cropBottom = 0;
        pose.contentFit = LayerTransform::ContentFit::cover;
    };
    write(edited.transform);
    for (LayerKeyframe& keyframe : edited.keyframes)
        write(keyframe.transform);
    send(edited);
}

bool OverlayClipInspectorModel::lookNeedsReveal(const ClipLook& look)
{
    for (double colour : { look.brightness, look.contrast, look.saturation, look.warmth })
        if (std::abs(colour) >= 0.004)
            return true;
    for (double effect : { look.vignette, look.blur, look.fisheye })
        if (effect >= 0.01)
            return true;
    return false;
}

double OverlayClipInspectorModel::lookValue(const ClipLook& look, LookField field)
{
    switch (field) {
    case LookField::brightness:
        return look.brightness;
    case LookField::contrast:
        return look.contrast;
    case LookField::saturation:
        return look.saturation;
    case LookField::warmth:
        return look.warmth;
    case LookField::vignette:
        return look.vignette;
    case LookField::blur:
        return look.blur;
    case LookField::fisheye:
        return look.fisheye;
    }
    return 0;
}

void OverlayClipInspectorModel::setLook(LookField field, double value)
{
    TimelineClip edited = workingClip();
    ClipLook& look = edited.look;
    const double effect = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    switch (field) {
    case LookField::brightness:
        look.brightness = value;
        break;
    case LookField::contrast:
        look.contrast = value;
        break;
    case LookField::saturation:
        look.saturation = value;
        break;
    case LookField::warmth:
        look.warmth = value;
        break;
    case LookField::vignette:
        look.vignette = effect;
        break;
    case LookField::blur:
        look.blur = effect;
        break;
    case LookField::fisheye:
        look.fisheye = effect;
        break;
    }
    send(edited);
}

void OverlayClipInspectorModel::resetLook()
{
    TimelineClip edited = workingClip();
    edited.look = ClipLook();
    send(edited);
}

std::optional<LayerKeyframe> OverlayClipInspectorModel::destinationKeyframe() const
{
    const TimelineClip& clip = workingClip();
    return LayerKeyframeSampler::motionDestinationKeyframe(
        m_inputs.common.playheadSeconds - clip.start.seconds, clip.keyframes, m_selectedKeys);
}

void OverlayClipInspectorModel::setAutoAnimate(bool on)
{
    TimelineClip edited = workingClip();
    edited.autoAnimate = on;
    if (on && edited.keyframes.size() < 2)
        if (const std::optional<QUuid> id = edited.ensureAutoAnimatePair(m_inputs.common.playheadSeconds))
            writeSelectedKeys({ *id });
    send(edited);
}

void OverlayClipInspectorModel::createPair()
{
    TimelineClip edited = workingClip();
    if (const std::optional<QUuid> id = edited.ensureAutoAnimatePair(m_inputs.common.playheadSeconds))
        writeSelectedKeys({ *id });
    send(edited);
}

void OverlayClipInspectorModel::motionEdit(const EasingChange& change)
{
    QSet<QUuid> targets = m_selectedKeys;
    if (targets.isEmpty())
        if (const std::optional<LayerKeyframe> destination = destinationKeyframe())
            targets = { destination->id };
    if (m_drag.isActive()) {
        if (!m_dragMotionTargets)
            m_dragMotionTargets = targets;
        targets = *m_dragMotionTargets;
    }
    TimelineClip edited = workingClip();
    edited.applyMotionEdit(change.easing, change.pace, change.bezier, targets, m_inputs.common.playheadSeconds);
    send(edited);
}

bool OverlayClipInspectorModel::showsMediaSection(const TimelineClip& clip)
{
    return isFreezableKind(clip.kind) || clip.track == TrackKind::screen || clip.track == TrackKind::broll;
}

bool OverlayClipInspectorModel::showsSoundtrack(const TimelineClip& clip)
{
    return clip.kind == ClipKind::broll || clip.track == TrackKind::broll || clip.track == TrackKind::screen;
}

QString OverlayClipInspectorModel::soundtrackHint(const TimelineClip& clip, std::optional<bool> mediaHasAudio)
{
    if (clip.track == TrackKind::screen)
        return QStringLiteral("Controls System Audio for this span. Dual-window B-roll sound also lives here.");
    if (mediaHasAudio == false)
        return QStringLiteral(
            "This file has no audio track (common for dual-window captures). Use System Audio for that sound.");
    return QStringLiteral("Mute and volume apply to this clip in preview and export.");
}

bool OverlayClipInspectorModel::soundtrackPlays(const TimelineClip& clip)
{
    return !clip.isMuted && clip.volume > kOverlayAudibleVolume;
}

double OverlayClipInspectorModel::shownVolume(const TimelineClip& clip) { return clip.isMuted ? 0 : clip.volume; }

void OverlayClipInspectorModel::setReversed(bool on)
{
    TimelineClip edited = workingClip();
    edited.isReversed = on;
    send(edited);
}

void OverlayClipInspectorModel::setSoundtrack(bool on)
{
    TimelineClip edited = workingClip();
    edited.isMuted = !on;
    if (on)
        edited.volume = std::max(edited.volume, 1.0);
    send(edited);
}

void OverlayClipInspectorModel::setVolume(double volume)
{
    const double level = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 2.0);
    TimelineClip edited = workingClip();
    edited.volume = level;
    edited.isMuted = level <= kOverlayAudibleVolume;
    send(edited);
}

bool OverlayClipInspectorModel::showsPlayback() const { return m_inputs.showPlayback && bool(m_inputs.onSpeed); }

bool OverlayClipInspectorModel::showsPlaybackReverse() const
{
    return isMovieKind(m_inputs.common.clip.kind) && bool(m_inputs.onReverse);
}

bool OverlayClipInspectorModel::showsPlaybackFreeze() const
{
    return isFreezableKind(m_inputs.common.clip.kind) && bool(m_inputs.onFreeze);
}

} // namespace velotrine
