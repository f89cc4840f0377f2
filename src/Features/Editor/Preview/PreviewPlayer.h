#pragma once

#include "Features/Editor/Preview/PreviewKeyframeGhosts.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

class CanvasBridgeMoveSession;
class CanvasChromeHost;
class CanvasEditorBridge;
class CanvasGuidesOverlay;
class CanvasLayerStack;
class CanvasSnapSession;
class CanvasTextEditSession;
class EditorSession;
class KeyDisplayRowDrag;
class PlaybackFrameClock;
class PreviewCanvasPicking;
class PreviewPenBar;
class PreviewStageInput;
class PreviewStagePainter;
class PreviewStageTools;
class PreviewViewGestures;
class PreviewZoomTargetPicker;
class TextPathSlide;
struct CanvasManipulationContext;
struct PreviewPlayerState;
struct PreviewStageGeometry;
struct PreviewStageParts;

// The editor's canvas preview: one custom-painted widget that fits the canvas into the space
// it is given (PreviewStageGeometry), keeps the layer stack of the shown time (PreviewVisual-
// Stack) and shows the one frame renderer's picture of it over the stage's surround, with the
// canvas outline, the ruler gutter and the status message while no player exists. A second
// one in presentation mode is the full-screen preview (black surround, no chrome).
//
// It reads the editor window's session (the playhead, the play state, the zoom being placed,
// the pen draft, the text being edited, the view zoom and pan) and writes those values there;
// the container hands it the rest as inputs. setInputs(), a change of those session values
// and a moved sample time run refresh(): the geometry, the change reactions, the stack's
// reconciliation. Its input (PreviewStageInput), paint (PreviewStagePainter) and tools
// (PreviewStageTools) work over the parts they share (PreviewStageParts). While the clock
// plays or scrubs, the frame clock's tick advances the transport and repaints (the live zoom
// and the pointer), refreshing when the sample time moved. Show and hide are the stage's
// appear and disappear. Main thread only.
class PreviewPlayer final : public QWidget {
    Q_OBJECT

public:
    // `session` is the editor window's (its clock, playback hub, canvas bridge and state,
    // shared with the window's other stage); it outlives the stage.
    PreviewPlayer(EditorSession& session, PreviewLoader::Environment environment, QWidget* parent = nullptr);
    ~PreviewPlayer() override;

    void setInputs(PreviewPlayerInputs inputs);
    const PreviewPlayerInputs& inputs() const;
    // The Zoom In and Zoom Out keys over the stage: zooms the view by `factor` (within
    // 0.25...4) about the pointer when it lies inside the stage, else about the centre.
    void zoomFromKeyboard(double factor);

    void refresh();
    // How many times refresh() ran (the whole evaluation).
    std::uint64_t refreshCount() const { return m_refreshCount; }
    // How many paints rendered the canvas picture again (the others drew the kept one).
    std::uint64_t renderCount() const;

    EditorSession& session() const;
    const PreviewStageGeometry& geometry() const;
    const CanvasLayerStack& layerStack() const;
    const PreviewPlayerState& state() const;
    // The canvas picture of the last paint, at device pixels, and where it lies on the stage
    // (the canvas grown by the band layers over the edge may cover), in unzoomed points.
    const QImage& canvasImage() const;
    const QRectF& canvasImageRect() const;
    const PreviewCanvasPicking& picking() const;
    CanvasBridgeMoveSession& moveSession();
    CanvasEditorBridge& bridge() const;
    CanvasSnapSession& snapSession();
    // What the layers and the selection chrome were handed on the last refresh.
    const CanvasManipulationContext& manipulationContext() const;
    const CanvasChromeHost& chromeHost() const;
    // The rulers and guides over the canvas.
    CanvasGuidesOverlay& guidesOverlay();
    QString guidesTooltipText() const;
    PreviewViewGestures& viewGestures();
    const KeyDisplayRowDrag& keyRowDrag() const;
    const TextPathSlide& textSlide() const;
    // Typing a text in place on the canvas.
    const CanvasTextEditSession& textEdit() const;
    // The key-chip row takes a left press at this widget point before the canvas bridge.
    bool keyDisplayTakesPress(QPointF position) const;
    // The whole stage's view zoom and pan (identity in presentation).
    QTransform viewTransform() const;
    // A widget point in canvas-local stage points (the view zoom undone).
    QPointF canvasLocal(const QPointF& position) const;
    // Shown while the pen tool is active (and no zoom is being placed).
    PreviewPenBar* penBar() const;
    // Whether the zoom-target picker shows, and its plate.
    bool showsZoomTargetPicker() const;
    const PreviewZoomTargetPicker& zoomTargetPicker() const;
    // The keyframe ghosts of the last refresh, and the picture layer the first one carries.
    const QList<PreviewKeyframeGhosts::Ghost>& keyframeGhosts() const;
    const QList<FrameLayer>& keyframeGhostPictures() const;
    // Whether the "Loading preview…" spinner turns.
    bool isSpinnerRunning() const;
    // The message over the canvas while the project's recording has no player: "Loading
    // preview…" while a load runs, else why there is none; nothing otherwise.
    std::optional<QString> statusMessage() const;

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
    void tick();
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
    // Opens, places or ends the in-place text edit after a refresh.
    void syncTextEdit();
    // Repaints when a new player's pictures come in while no tick draws (a paused seek).
    void observePlayerFrames();
    // The frame clock runs while the session plays or the clock scrubs.
    void syncFrameClock();

    std::unique_ptr<PreviewStageParts> m_parts;
    std::unique_ptr<PreviewStageTools> m_tools;
    std::unique_ptr<PreviewStagePainter> m_painter;
    std::unique_ptr<PreviewStageInput> m_input;
    PlaybackFrameClock* m_frameClock = nullptr;
    QPointer<PreviewMediaPlayer> m_observedPlayer;
    // The player the layer stack was last built over (null once it is gone).
    QPointer<PreviewMediaPlayer> m_stackPlayer;
    double m_refreshedSampleTime = -1;
    std::uint64_t m_refreshCount = 0;
};

} // namespace velotrine
