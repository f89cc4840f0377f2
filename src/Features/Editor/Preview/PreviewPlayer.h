#pragma once

#include "Features/Editor/Preview/CanvasGuidesOverlay.h"
#include "Features/Editor/Preview/CanvasManipulationContext.h"
#include "Features/Editor/Preview/CanvasSnapSession.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/Chrome/KeyDisplayRowDrag.h"
#include "Features/Editor/Preview/Chrome/TextPathSlide.h"
#include "Features/Editor/Preview/Layers/CanvasPictureKey.h"
#include "Features/Editor/Preview/Layers/PreviewVisualStack.h"
#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewChangeWatcher.h"
#include "Features/Editor/Preview/PreviewKeyframeGhosts.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Editor/Preview/PreviewPenTool.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/PreviewViewGestures.h"
#include "Features/Editor/Preview/PreviewZoomTargetPicker.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/Editor/Preview/StageFrameOutline.h"
#include "Features/Editor/Preview/TextEditing/CanvasTextEditSession.h"
#include "Platform/Media/PreviewMediaPlayer.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace velotrine {

class FastTooltip;
class PlaybackEngine;
class PlaybackFrameClock;
class PlayheadClock;
class PreviewBindings;
class PreviewPenBar;

// The editor's canvas preview: one custom-painted widget that fits the canvas into the space
// it is given (PreviewStageGeometry), keeps the layer stack of the shown time (PreviewVisual-
// Stack) and shows the one frame renderer's picture of it over the stage's surround, with the
// canvas outline, the ruler gutter and the status message while no player exists. A second
// one in presentation mode is the full-screen preview (black surround, no chrome).
//
// setInputs(), the bindings' signals and a moved sample time run refresh(): the geometry, the
// change reactions, the stack's reconciliation. paintEvent() only paints. While the clock
// plays or scrubs, the frame clock's tick advances the transport and repaints (the live zoom
// and the pointer), refreshing when the sample time moved. Show and hide are the stage's
// appear and disappear. Main thread only.
class PreviewPlayer final : public QWidget {
    Q_OBJECT

public:
    // `bridge` is the editor session's, shared with the editor's other stage; it outlives the stage.
    PreviewPlayer(PreviewBindings& bindings, PlayheadClock& clock, PlaybackEngine& engine, CanvasEditorBridge& bridge,
        PreviewLoader::Environment environment, QWidget* parent = nullptr);
    ~PreviewPlayer() override;

    void setInputs(PreviewPlayerInputs inputs);
    const PreviewPlayerInputs& inputs() const { return m_inputs; }
    // The Zoom In and Zoom Out keys over the stage: zooms the view by `factor` (within
    // 0.25...4) about the pointer when it lies inside the stage, else about the centre.
    void zoomFromKeyboard(double factor);

    void refresh();
    // How many times refresh() ran (the whole evaluation).
    std::uint64_t refreshCount() const { return m_refreshCount; }
    // How many paints rendered the canvas picture again (the others drew the kept one).
    std::uint64_t renderCount() const { return m_renderCount; }

    const PreviewStageGeometry& geometry() const { return m_geometry; }
    const CanvasLayerStack& layerStack() const { return m_visual.stack(); }
    const PreviewPlayerState& state() const { return m_state; }
    // The canvas picture of the last paint, at device pixels, and where it lies on the stage
    // (the canvas grown by the band layers over the edge may cover), in unzoomed points.
    const QImage& canvasImage() const { return m_canvasImage; }
    const QRectF& canvasImageRect() const { return m_canvasImageRect; }
    const PreviewCanvasPicking& picking() const { return m_picking; }
    CanvasBridgeMoveSession& moveSession() { return m_moveSession; }
    CanvasEditorBridge& bridge() const { return m_bridge; }
    CanvasSnapSession& snapSession() { return m_snapSession; }
    // What the layers and the selection chrome were handed on the last refresh.
    const CanvasManipulationContext& manipulationContext() const { return m_manipulation; }
    const CanvasChromeHost& chromeHost() const { return *m_chromeHost; }
    // The rulers and guides over the canvas.
    CanvasGuidesOverlay& guidesOverlay() { return m_guides; }
    QString guidesTooltipText() const;
    PreviewViewGestures& viewGestures() { return m_gestures; }
    const KeyDisplayRowDrag& keyRowDrag() const { return m_keyRowDrag; }
    const TextPathSlide& textSlide() const { return m_textSlide; }
    // Typing a text in place on the canvas.
    const CanvasTextEditSession& textEdit() const { return m_textEdit; }
    // The key-chip row takes a left press at this widget point before the canvas bridge.
    bool keyDisplayTakesPress(QPointF position) const;
    // The whole stage's view zoom and pan (identity in presentation).
    QTransform viewTransform() const;
    // Shown while the pen tool is active (and no zoom is being placed).
    PreviewPenBar* penBar() const { return m_penBar; }
    // Whether the zoom-target picker shows, and its plate.
    bool showsZoomTargetPicker() const;
    const PreviewZoomTargetPicker& zoomTargetPicker() const { return m_picker; }
    // The keyframe ghosts of the last refresh, and the picture layer the first one carries.
    const QList<PreviewKeyframeGhosts::Ghost>& keyframeGhosts() const { return m_ghostList; }
    const QList<FrameLayer>& keyframeGhostPictures() const { return m_ghostPictures; }
    // Whether the "Loading preview…" spinner turns.
    bool isSpinnerRunning() const { return m_spinner.isActive(); }

    QSize sizeHint() const override { return { 960, 600 }; }
    // The in-place text editor's answers (nothing while no text is edited).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // While a text is typed in place, the keys, the input method and the focus go to it.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    PreviewStackParameters stackParameters(const PreviewFrameContext& frame) const;
    void tick();
    // The surround under the canvas: the widget filled with the gutter colour (black in
    // presentation), in the painter's device space as it stands before the view transform.
    void paintSurround(QPainter& painter) const;
    // The renderer's frame onto the stage (paintStage), copied pixel for pixel where it can be.
    void drawCanvasImage(QPainter& painter) const;
    void paintStage(QPainter& painter);
    CanvasPictureKey pictureKey(QSize device, const CanvasFraming& framing, const QRectF& imageRect) const;
    // Renders the picture of `key` on the thread pool; pictureRenderedElsewhere takes it in.
    void renderElsewhere(const CanvasPictureKey& key, QSize device, const CanvasFraming& framing);
    void pictureRenderedElsewhere(const CanvasPictureKey& key, const QImage& picture);
    // Whether a drop at a widget position would land on the canvas content.
    bool takesDropAt(const QPointF& position) const;
    // Hands the canvas bridge this stage's geometry and handlers.
    void syncCanvasEditorBridge();
    // The manipulation context and the selection chrome, after the inputs or the view moved.
    void syncChrome();
    // The rulers and guides' canvas, size and callbacks.
    void syncGuides();
    // The view zoom or pan changed: no layout changes, only what maps onto the screen.
    void viewChanged();
    // Repaints canvas-local areas (the canvas's top-left is the origin, the view zoom undone).
    void updateCanvasAreas(const QList<QRectF>& areas);
    // The rulers or a guide band lies under a widget point.
    bool guidesTakePress(QPointF position) const;
    void paintMarquee(QPainter& painter) const;
    // The tool overlays after a refresh: the picker's plate, the pen bar, the spinner.
    void syncToolOverlays();
    // A widget point in canvas-local stage points (the view zoom undone).
    QPointF canvasLocal(const QPointF& position) const;
    // The pen tool draws (the canvas bridge is off then).
    bool penDrawing() const;
    const KeyDisplayOverlay* keyDisplayLayer() const;
    // The frontmost movable text on a path whose slide area holds the widget point.
    const TextOverlayView* pathTextAt(QPointF position) const;
    // Opens, places or ends the in-place text edit after a refresh.
    void syncTextEdit();
    // Repaints when a new player's pictures come in while no tick draws (a paused seek).
    void observePlayerFrames();

    PreviewBindings& m_bindings;
    CanvasEditorBridge& m_bridge;
    PlayheadClock& m_clock;
    PreviewPlayerInputs m_inputs;
    PreviewPlayerState m_state;
    TimerSingleShotScheduler m_scheduler;
    PreviewTransport m_transport;
    std::unique_ptr<PreviewLoader> m_loader;
    PreviewChangeWatcher m_watcher;
    PreviewLiveEdits m_liveEdits;
    PreviewStageQueries m_queries;
    PreviewVisualStack m_visual;
    PreviewCanvasPicking m_picking;
    CanvasBridgeMoveSession m_moveSession;
    CanvasSnapSession m_snapSession;
    CanvasManipulationContext m_manipulation;
    std::unique_ptr<CanvasChromeHost> m_chromeHost;
    KeyDisplayRowDrag m_keyRowDrag;
    TextPathSlide m_textSlide;
    PreviewViewGestures m_gestures;
    CanvasGuidesOverlay m_guides;
    StageFrameOutline m_outline;
    FastTooltip* m_guidesTooltip = nullptr;
    PreviewKeyframeGhosts m_ghosts;
    QList<PreviewKeyframeGhosts::Ghost> m_ghostList;
    QList<FrameLayer> m_ghostPictures; // the first ghost's picture, for the renderer
    PreviewZoomTargetPicker m_picker;
    PreviewPenBar* m_penBar = nullptr;
    PreviewPenTool m_penTool;
    CanvasTextEditSession m_textEdit;
    std::optional<QPointF> m_penPressStart; // canvas-local, while a pen press lasts
    QTimer m_spinner;
    double m_spinnerPhase = 0;
    PlaybackFrameClock* m_frameClock = nullptr;
    QPointer<PreviewMediaPlayer> m_observedPlayer;
    PreviewStageGeometry m_geometry;
    PreviewFrameContext m_frame;
    double m_refreshedSampleTime = -1;
    std::uint64_t m_refreshCount = 0;
    std::uint64_t m_renderCount = 0;
    // Moves whenever the canvas picture may have changed (paintStage renders it again then).
    std::uint64_t m_frameEpoch = 0;
    std::optional<CanvasPictureKey> m_pictureKey; // what m_canvasImage was rendered from
    std::optional<CanvasPictureKey> m_pendingPictureKey; // being rendered off the main thread
    bool m_viewSettling = false; // a view gesture ended: its picture is rendered off the main thread
    // The pictures this window's canvas keeps, under the renderer's one budget.
    std::shared_ptr<ExportFrameRenderer::FrameCacheSet> m_caches;
    QImage m_canvasImage;
    FrameRenderer::FrameContent m_canvasContent; // where m_canvasImage holds pixels, when read
    QRectF m_canvasImageRect;
};

} // namespace velotrine
