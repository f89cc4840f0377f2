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
    QString packagePath;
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
};

struct ShapeOverlayFields : ClipLayerFields {
    std::optional<int> selectedPathPointIndex; // the stage's binding, as it stood
    bool isMaskSource = false; // drawn only while selected, faded
    double viewOpacity = 1; // 0.28 for a selected mask source
    bool drawsNothing = false; // an unselected mask source: an empty layer
};

struct VideoOverlayFields : ClipLayerFields {
    QString slotID;
    QString packagePath;
    const VelotrineProject* project = nullptr;
    std::optional<CanvasPresentationLayout::Result> polishLayout;
    bool isPlaying = false;
    int proxyMaxEdge = 720;
    bool useOriginalPreview = false;
};

struct CameraPiPFields : ClipLayerFields {
    QString slotID;
    QString packagePath;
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
};

class ShapeOverlayView final : public ClipLayerView<ShapeOverlayFields> {
public:
    explicit ShapeOverlayView(ShapeOverlayFields fields);
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
};

class VideoOverlayView final : public ClipLayerView<VideoOverlayFields> {
public:
    explicit VideoOverlayView(VideoOverlayFields fields);
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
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
