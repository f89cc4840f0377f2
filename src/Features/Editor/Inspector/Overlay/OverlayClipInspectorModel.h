#pragma once

#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/LiveClipGesture.h"

#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

// The media layer inspector without widgets: the edit transform, the pose and clip-field
// edits and every section's operation, each sending the whole changed clip.
//
// Outside a drag every edit starts from the host's clip and goes out at once through
// onChange, one undo step each. Between beginDrag and finishDrag (a slider or an editor
// held) each edit starts from the drag's latest step and goes out through onLive, and the
// release is one onCommit from the clip before the drag. The keyframe selection is the
// host's two-way value, kept here too so a later step reads what an earlier one wrote.
// Main thread.
class OverlayClipInspectorModel {
public:
    enum class CropSide { left, right, top, bottom };
    enum class LookField { brightness, contrast, saturation, warmth, vignette, blur, fisheye };

    // Runs after every edit sent, so the view shows the drag's step.
    std::function<void()> onSent;

    void setInputs(const OverlayInspectorInputs& inputs);
    const OverlayInspectorInputs& inputs() const { return m_inputs; }
    // The drag's latest step, else the host's clip.
    const TimelineClip& workingClip() const;
    const QSet<QUuid>& selectedKeyframeIDs() const { return m_selectedKeys; }

    // A held control: its edits are live, its release one commit.
    void beginDrag();
    void finishDrag();
    bool isDragging() const { return m_drag.isActive(); }

    // The pose the controls show: the earliest selected keyframe's, else the one at the
    // playhead.
    LayerTransform editTransform() const;

    // Geometry.
    static double safeMediaAspect(double aspect);
    double canvasAspect() const;
    double visualAspect() const;
    bool matchesVisualAspect(double aspect) const;
    std::pair<double, double> widthPixelRange() const;
    std::pair<double, double> heightPixelRange() const;

    // The frame: each sends one change (Fit on the screen track may send two).
    void poseEdit(const std::function<void(LayerTransform& pose)>& change);
    void setFrameWidth(double value);
    void setFrameHeight(double value);
    void setFrameWidthPixels(double pixels);
    void setFrameHeightPixels(double pixels);
    void toggleAspectLock();
    void setPerspective(double value);
    void applyVisualAspect(double width, double height);
    void applyMediaAspect();
    void resetFrame();
    void setContentFit(LayerTransform::ContentFit fit);
    void setClipsToBounds(bool on);

    // Appearance.
    QList<LayerTransform::MaskShape> maskOptions() const;
    void setCrop(CropSide side, double value);
    void resetCrop();

    // Look.
    static bool lookNeedsReveal(const ClipLook& look);
    static double lookValue(const ClipLook& look, LookField field);
    void setLook(LookField field, double value);
    void resetLook();

    // Motion.
    std::optional<LayerKeyframe> destinationKeyframe() const;
    void setAutoAnimate(bool on);
    void createPair();
    void motionEdit(const EasingChange& change);

    // Media.
    static bool showsMediaSection(const TimelineClip& clip);
    static bool showsSoundtrack(const TimelineClip& clip);
    static QString soundtrackHint(const TimelineClip& clip, std::optional<bool> mediaHasAudio);
    static bool soundtrackPlays(const TimelineClip& clip);
    static double shownVolume(const TimelineClip& clip);
    void setReversed(bool on);
    void setSoundtrack(bool on);
    void setVolume(double volume);

    // Playback.
    bool showsPlayback() const;
    bool showsPlaybackReverse() const;
    bool showsPlaybackFreeze() const;

    static constexpr double kFrameLower = 0.05;
    static constexpr double kFrameUpper = 1.5;
    static constexpr double kCropUpper = 0.48;
    static constexpr double kDimLower = 0.15;
    static constexpr double kDimUpper = 0.95;
    static constexpr double kAspectTolerance = 0.05;

private:
    LayerTransform editTransformOf(const TimelineClip& clip) const;
    TimelineClip posed(const TimelineClip& from, const LayerTransform& pose) const;
    void send(const TimelineClip& edited);
    void writeSelectedKeys(const QSet<QUuid>& ids);
    void setFrameSize(double value, bool width);
    LayerTransform withVisualAspect(LayerTransform pose, double width, double height) const;

    OverlayInspectorInputs m_inputs;
    QSet<QUuid> m_selectedKeys;
    LiveClipGesture m_drag;
    // The keyframes a drag's motion edits go to, fixed at its first step: a pace moves the
    // destination keyframe, which must not hand the drag to another one.
    std::optional<QSet<QUuid>> m_dragMotionTargets;
};

} // namespace velotrine
