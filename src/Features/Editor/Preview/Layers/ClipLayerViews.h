#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Features/Editor/Preview/Layers/CanvasLayerView.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

// What the stage hands a clip's layer when it is selected, dragged and let go.
struct ClipLayerCallbacks {
    std::function<void()> onSelect;
    std::function<void(const TimelineClip& edited)> onLive;
    std::function<void(const TimelineClip& before, const TimelineClip& after)> onCommit;
};

// The fields every clip layer of the stack is built with.
struct ClipLayerFields {
    TimelineClip clip;
    QSizeF canvasSize; // the stage's canvas, points
    std::optional<QSizeF> exportCanvasSize; // the project's canvas, pixels
    double time = 0; // the timeline time the layer is posed at
    CanvasLayerSwitches switches;
    ClipLayerCallbacks callbacks;
    QList<TimelineClip> opacityLookupClips; // the full clip list
    // The inverted-mask backdrop behind the layer, when its pose at `time` asks for one.
    bool invertMaskBackdrop = false;
    double backdropExtraFeather = 0;
};

struct OverlayLayerFields : ClipLayerFields {
    QString packageURL;
    const VelotrineProject* project = nullptr;
};

struct GroupLayerFields : ClipLayerFields {
    std::optional<QUuid> compoundEditGroupID; // the compound open for editing on the canvas
    int childCount = 0;
    QList<TimelineClip> childClips;
    std::function<void()> onOpen;
};

struct TextOverlayFields : ClipLayerFields {
    const VelotrineProject* project = nullptr;
    QList<TimelineClip> pathLookupClips;
    bool isEditingText = false;
    std::function<void()> onEndTextEdit;
    // A bridge move or a chrome gesture of this clip runs: its motion rests.
    bool motionHeld = false;
};

struct ShapeOverlayFields : ClipLayerFields {
    std::optional<int> selectedPathPointIndex; // the stage's binding, as it stood
    std::function<void(int index)> onSelectPathPoint; // sets the binding
    bool isMaskSource = false; // drawn only while selected, faded
    double viewOpacity = 1; // 0.28 for a selected mask source
    bool drawsNothing = false; // an unselected mask source: an empty layer
};

struct VideoOverlayFields : ClipLayerFields {
    QString slotID;
    QString packageURL;
    const VelotrineProject* project = nullptr;
    std::optional<CanvasPresentationLayout::Result> polishLayout;
    bool isPlaying = false;
    int proxyMaxEdge = 720;
    bool useOriginalPreview = false;
};

struct CameraPiPFields : ClipLayerFields {
    QString slotID;
    QString packageURL;
    const VelotrineProject* project = nullptr;
    bool isPlaying = false;
    std::optional<double> motionStart;
    std::optional<double> motionEnd;
};

// A clip's layer: its pose is the clip's keyframed transform at the layer's time.
template <typename Fields> class ClipLayerView : public CanvasLayerRecord<Fields> {
public:
    using CanvasLayerRecord<Fields>::CanvasLayerRecord;
    CanvasLayerSwitches switches() const override { return this->m_fields.switches; }
    QSizeF canvasSize() const override { return this->m_fields.canvasSize; }
    std::optional<QUuid> clipID() const override { return this->m_fields.clip.id; }
    LayerTransform pose() const override;

protected:
    FrameLayer frameLayer(FrameLayerKind kind) const;
};

class OverlayLayerView final : public ClipLayerView<OverlayLayerFields> {
public:
    explicit OverlayLayerView(OverlayLayerFields fields);
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
    std::optional<CanvasChromeConfig> chromeConfig() const override;

    static constexpr double kMinimumChromeSide = 0.08; // canvas fractions
};

// A group's box: chrome and hit-testing only; its members carry its opacity and clip.
class GroupLayerView final : public ClipLayerView<GroupLayerFields> {
public:
    explicit GroupLayerView(GroupLayerFields fields);
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
    // While selected: the group's frame as its members are cut to it (at least 24 points, 0.04
    // of the canvas), resizable without aspect lock, rounded only with a rounded mask. None for
    // a group framed by inverted-mask members: its pose is not what the frame shows, so a
    // gesture would write that frame over it.
    std::optional<CanvasChromeConfig> chromeConfig() const override;

    static constexpr double kMinimumFrameSide = 24; // points
    static constexpr double kMinimumFrameFraction = 0.04;
};

// Its pose is fitted to its text as the renderer fits it (unless fixed or on a path).
class TextOverlayView final : public ClipLayerView<TextOverlayFields> {
public:
    explicit TextOverlayView(TextOverlayFields fields);
    LayerTransform pose() const override;
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
    std::optional<CanvasChromeConfig> chromeConfig() const override;

    // The style at the layer's time, else the clip's own, else the kind's default ("Subtitle"
    // for a caption, "Title" otherwise).
    TextClipStyle resolvedStyle() const;
    // The clip with the fitted pose and the style at the layer's time: what a gesture starts
    // from, so a move of an animated text keeps the style it showed.
    TimelineClip displayClip() const;
    // The polyline of the path the text follows at the layer's time, canvas points; empty
    // when it follows none or the path is gone.
    QList<QPointF> pathPoints() const;
    bool isOnPath() const { return pathPoints().size() >= 2; }
    // Where a press slides a text on a path: the path's bounds grown by kPathHitGrowth on every
    // side, at least kPathHitMinimum square; none off a path.
    std::optional<QRectF> pathHitRect() const;
    // Tilted out of the screen plane, blurred or warped off a path: drawn by the posed preview.
    bool usesPosedPreview() const;

    // A resized box: width held to the kind's limit, height to 0.04...1, and the style (or
    // `shownStyle` when the clip has none) fixed, so the box stops following its text.
    static TimelineClip normalizeTextBoxSizing(const TimelineClip& edited, const TextClipStyle& shownStyle);

    static constexpr double kMinimumChromeWidth = 0.12; // canvas fractions
    static constexpr double kMinimumChromeHeight = 0.04;
    static constexpr double kCaptionWidthLimit = 1.0;
    static constexpr double kTitleWidthLimit = 1.5;
    static constexpr double kHeightLimit = 1.0;
    static constexpr double kPathHitGrowth = 12; // points
    static constexpr double kPathHitMinimum = 24;
};

// A shape, pen path or privacy blur. Its chrome and hit shape lie on the renderer's box
// (contentRect()); every clip it hands to a gesture is its displayClip(), so what a gesture
// commits is what was shown plus the gesture's change.
class ShapeOverlayView final : public ClipLayerView<ShapeOverlayFields> {
public:
    explicit ShapeOverlayView(ShapeOverlayFields fields);
    void adopt(CanvasLayerView&& fresh) override;
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
    std::optional<CanvasChromeConfig> chromeConfig() const override;
    QPainterPath hitShape() const override;

    // The style at the layer's time, else the clip's own, else the default rounded rectangle.
    ShapeClipStyle resolvedStyle() const;
    // The clip with the pose and style at the layer's time, the pose's corner radius being
    // the style's.
    TimelineClip displayClip() const;
    // A path style of two or more points at the layer's time.
    bool isPathShape() const;
    bool pathIsClosed() const;
    // The chrome's frame: the box grown by the chrome's pad on every side, at least
    // kMinimumFrame.
    QRectF chromeFrame() const;

    // A gesture's clip with a corner radius dragged away from `baselineRadius` (the pose's at
    // the press) written into its style: that radius, no per-corner radii, a rounded
    // rectangle become a rectangle (the same outline). Any other clip is returned as it is.
    static TimelineClip syncShapeCorner(const TimelineClip& edited, double baselineRadius);

    static constexpr double kMinimumChromeWidth = 0.04; // canvas fractions
    static constexpr double kMinimumChromeHeight = 0.03;
    static constexpr QSizeF kMinimumFrame { 104, 100 };
    static constexpr double kCornerTolerance = 0.0001;
    static constexpr double kPathHitExtra = 14; // points beyond the stroke
    static constexpr double kPathHitMinimum = 18;
    static constexpr double kShapeHitExtra = 6;
    static constexpr double kShapeHitMinimum = 10;

private:
    mutable std::optional<QPainterPath> m_hitShape; // per evaluation
};

// A video overlay slot. It plays no player of its own: the preview composition decodes every
// overlay track in step with the playhead (no drift or seek thresholds apply), and the
// renderer takes the slot's newest frame by track id.
class VideoOverlayView final : public ClipLayerView<VideoOverlayFields> {
public:
    explicit VideoOverlayView(VideoOverlayFields fields);
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
    // While selected: the box in the pose at the playhead, resized with its aspect kept, rounded
    // unless its mask is a circle or a path (on a polished canvas by the plate's corners).
    std::optional<CanvasChromeConfig> chromeConfig() const override;
    // The corner radius in points: on a polished canvas the screen plate's rule scaled to the
    // box, else the pose's own.
    double maskRadius() const;

    static constexpr double kMinimumChromeSide = 0.02; // canvas fractions

private:
    // What the still's file is chosen from; the file is looked up on the disk again only when
    // one of these changes (a proxy finished meanwhile is taken when the record is made anew).
    struct StillFileInputs {
        QString packageURL;
        QString relativePath;
        bool useOriginalPreview = false;
        int proxyMaxEdge = 0;
        bool operator==(const StillFileInputs&) const = default;
    };
    std::optional<StillFileInputs> stillFileInputs() const;

    mutable std::optional<StillFileInputs> m_stillFileInputs;
    mutable std::optional<QString> m_stillFile;
};

class CameraPiPView final : public ClipLayerView<CameraPiPFields> {
public:
    explicit CameraPiPView(CameraPiPFields fields);
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
};

// The identity of a clip's layer in its track, and of a playback slot's.
QString clipLayerIdentity(const QUuid& clipID);
QString slotLayerIdentity(const QString& slotID);

} // namespace velotrine
