#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/TrackKind.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/Layers/ScreenLayerViews.h"
#include "Features/Editor/Preview/PreviewFrameContext.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velotrine {

class CanvasEditorBridge;

class PlayheadClock;
class EditorSession;
class PreviewLiveEdits;
class PreviewMediaPlayer;
class PreviewStageQueries;
struct PreviewPlayerInputs;

// The stage's geometry handed unchanged to every track layer.
struct PreviewStackParameters {
    const PreviewMediaPlayer* player = nullptr;
    QRectF fitted; // only its size is used: the canvas size
    QSizeF exportCanvasSize; // the project's canvas, pixels
    QRectF screenRect; // inside the canvas, from its top-left corner
    CanvasPresentationLayout::Result layout;
    bool showFootage = true;
    bool polished = false;
    CanvasSettings canvas;
};

// Hands a canvas move to the selection: the dragged clip, whether the gesture ends, and the
// clip as it was before (on commit).
using CanvasMovePropagation
    = std::function<void(const TimelineClip& primary, bool commit, const std::optional<TimelineClip>& previous)>;

// The builders of the canvas's visual stack: which tracks take part in which order, what each
// contributes back to front, and the inputs every layer record gets (the screen plate and its
// transitions, the pointer above every track, images, videos, groups, texts, shapes, the
// webcam and the key chips). They hold no state and draw nothing: build() makes fresh records
// that CanvasLayerStack reconciles. Main thread only.
class PreviewStackBuilder {
public:
    PreviewStackBuilder(const PreviewPlayerInputs& inputs, EditorSession& session, const PreviewLiveEdits& liveEdits,
        const PreviewStageQueries& queries, const PlayheadClock& clock);

    void setMovePropagation(CanvasMovePropagation propagation) { m_propagation = std::move(propagation); }
    // The canvas bridge whose layer move holds a selected text's motion; none holds nothing.
    void setBridge(const CanvasEditorBridge* bridge) { m_bridge = bridge; }

    CanvasStackPlan build(
        const PreviewFrameContext& frame, const PreviewStackParameters& stack, const QString& identity) const;

    // Topmost first: the project's resolved order, else the default order.
    QList<TrackKind> stackingOrder() const;
    // The layers of one track, back to front, in the kinds trackLayerKinds (TrackLayerOrder.h)
    // gives it.
    std::vector<std::unique_ptr<CanvasLayerView>> trackLayer(
        TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;

    std::unique_ptr<CanvasLayerView> screenStackLayer(
        const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    ScreenPlateFields transitionStillPlate(const TimelineClip& clip, const TransitionEffect::Sample& sample,
        const PreviewFrameContext& frame, const PreviewStackParameters& stack, const ZoomLayout::Frame& zoom,
        double motionTime) const;
    // The whole captured picture's size and offset inside a plate rect, so that its cropped
    // part fills it.
    static std::pair<QSizeF, QSizeF> croppedScreenLayout(
        const QRectF& plateRect, const CanvasPresentationLayout::Result& layout, double mediaAspect);
    std::unique_ptr<CursorOverlay> screenCursorTopLayer(
        const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    // The recording's package-relative path: the screen capture's, else the first media whose
    // path contains "screen.mov" in any letter case.
    std::optional<QString> screenRelativePath() const;

    // How the fallback plate applies a zoom frame to its plate rect: a scale about its top-left
    // corner and an offset, only beyond a scale of 1.001.
    static std::pair<double, QSizeF> fallbackZoom(const ZoomLayout::Frame& zoom, const QRectF& plateRect);
    // The plate rectangle: the screen rect, shrunk about its centre by max(screenScale, 0.5) on
    // a polished canvas whose screenScale is below 0.999.
    static QRectF plateRectangle(const QRectF& screenRect, const CanvasSettings& canvas);
    // The plate's pose at the layer time: a clip at the default pose takes x, y, width and
    // height from the plate rectangle and every other field from its sampled pose.
    static LayerTransform plateDisplayPose(
        const TimelineClip& clip, double layerTime, const QRectF& plateRect, const QSizeF& canvasSize);
    // The display pose with the presentation applied: the crops are the larger of its own and
    // the layout's.
    static LayerTransform plateTransform(const TimelineClip& clip, double layerTime, const QRectF& plateRect,
        const QSizeF& canvasSize, const CanvasPresentationLayout::Result& layout);
    // Each of |width - 1|, |height - 1|, |x - 0.5|, |y - 0.5| below 0.012.
    static bool isDefaultPose(const LayerTransform& transform);
    static bool isTilted(const LayerTransform& transform);

    // The time the screen plate moves at: the clock's while playing, else the sample time.
    double motionTime(const PreviewFrameContext& frame) const;

private:
    std::vector<std::unique_ptr<CanvasLayerView>> imageLayers(
        TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    std::vector<std::unique_ptr<CanvasLayerView>> groupLayers(
        TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    std::vector<std::unique_ptr<CanvasLayerView>> textLayers(
        TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    std::vector<std::unique_ptr<CanvasLayerView>> shapeLayers(
        TrackKind track, const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    std::vector<std::unique_ptr<CanvasLayerView>> videoLayers(const QList<OverlayPlaybackSlot>& slotList,
        const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    std::vector<std::unique_ptr<CanvasLayerView>> cameraLayers(
        const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;
    std::unique_ptr<CanvasLayerView> keyDisplayLayer(
        const PreviewFrameContext& frame, const PreviewStackParameters& stack) const;

    // The common fields of a clip layer (switches and callbacks by the scope rules).
    void fillClipFields(ClipLayerFields& fields, const TimelineClip& clip, double time,
        const PreviewStackParameters& stack, const PreviewFrameContext& frame) const;
    ClipLayerCallbacks callbacksFor(const TimelineClip& clip) const;
    const QList<TimelineClip>& fullClipList() const;
    double mediaAspect(const PreviewFrameContext& frame) const;
    ZoomLayout::Frame zoomAt(double time, const PreviewStackParameters& stack, const PreviewFrameContext& frame) const;

    const PreviewPlayerInputs& m_inputs;
    EditorSession& m_session;
    const PreviewLiveEdits& m_liveEdits;
    const PreviewStageQueries& m_queries;
    const PlayheadClock& m_clock;
    const CanvasEditorBridge* m_bridge = nullptr;
    CanvasMovePropagation m_propagation;
};

} // namespace velotrine
