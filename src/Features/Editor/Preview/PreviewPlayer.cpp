#include "Features/Editor/Preview/PreviewPlayer.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Core/Media/EditProxyPaths.h"
#include "Features/Editor/Preview/CanvasEditingAids.h"
#include "Features/Editor/Preview/PreviewStageInput.h"
#include "Features/Editor/Preview/PreviewStagePainter.h"
#include "Features/Editor/Preview/PreviewStageParts.h"
#include "Features/Editor/Preview/PreviewStageTools.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackFrameClock.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

PreviewPlayer::PreviewPlayer(EditorSession& session, PreviewLoader::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_parts(std::make_unique<PreviewStageParts>(*this, session, std::move(environment)))
    , m_tools(std::make_unique<PreviewStageTools>(*this, *m_parts))
    , m_painter(std::make_unique<PreviewStagePainter>(*this, *m_parts, *m_tools))
{
    PreviewStageParts& parts = *m_parts;
    CanvasEditorBridge& bridge = parts.bridge;
    // The in-place editor is found through the stage, also outside an editor window.
    bridge.typing().attach(this);
    QPointer<PreviewPlayer> stage(this);
    parts.chromeHost = std::make_unique<CanvasChromeHost>(
        *this, bridge,
        [stage] {
            if (stage)
                stage->refresh();
        },
        [this](const QUuid& id) { m_parts->liveEdits.dropCanvasLive(id); });
    // After the chrome's, so that the rulers' tooltip sees the pointer first.
    m_input = std::make_unique<PreviewStageInput>(*this, parts, *m_tools);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    parts.loader->setLoadingChanged([this] {
        observePlayerFrames();
        // The stack has a screen plate only over a player: one installed after the last
        // refresh (a load that ends after the stage was shown and sized) needs a new stack, or
        // its pictures fall on none until the playhead moves.
        if (PreviewMediaPlayer* player = m_parts->state.player.get(); player && player != m_stackPlayer) {
            refresh();
            return;
        }
        ++m_parts->frameEpoch;
        m_tools->sync();
        update();
    });
    m_frameClock = new PlaybackFrameClock(session.engine(), this);
    m_frameClock->configure(
        false, [this] { tick(); }, [this] { m_parts->transport.startOrResumePlayback(); },
        [this] { m_parts->transport.pausePlaybackImmediate(); });
    // Pictures arrive on a pool thread; the repaint is posted back here.
    parts.visual.setPictureArrived([stage] {
        QMetaObject::invokeMethod(qApp, [stage] {
            if (stage) {
                ++stage->m_parts->frameEpoch;
                stage->update();
            }
        });
    });
    PreviewSessionWatch& changes = parts.changes;
    connect(&changes, &PreviewSessionWatch::isPlayingChanged, this, [this] {
        syncFrameClock();
        refresh();
    });
    connect(&changes, &PreviewSessionWatch::playheadChanged, this, [this] { refresh(); });
    connect(&changes, &PreviewSessionWatch::editingTextClipIDChanged, this, [this] { refresh(); });
    connect(&changes, &PreviewSessionWatch::addingZoomChanged, this, [this] { refresh(); });
    connect(&changes, &PreviewSessionWatch::viewChanged, this, [this] { viewChanged(); });
    parts.gestures.setEnded([this] {
        m_painter->viewSettled();
        update();
    });
    parts.guides.setChanged([this](const QList<QRectF>& areas) { updateCanvasAreas(areas); });
    connect(&parts.snapSession, &CanvasSnapSession::activeVerticalChanged, this, [this] { update(); });
    connect(&parts.snapSession, &CanvasSnapSession::activeHorizontalChanged, this, [this] { update(); });
    connect(&changes, &PreviewSessionWatch::penDraftPointsChanged, this, [this] {
        m_tools->sync();
        update();
    });
}

PreviewPlayer::~PreviewPlayer()
{
    PreviewCanvasHotkeys::resign(this);
    m_parts->bridge.resignCatcher(this);
    m_parts->bridge.resetFor(this);
}

const PreviewPlayerInputs& PreviewPlayer::inputs() const { return m_parts->inputs; }
std::uint64_t PreviewPlayer::renderCount() const { return m_painter->renderCount(); }
EditorSession& PreviewPlayer::session() const { return m_parts->session; }
const PreviewStageGeometry& PreviewPlayer::geometry() const { return m_parts->geometry; }
const CanvasLayerStack& PreviewPlayer::layerStack() const { return m_parts->visual.stack(); }
const PreviewPlayerState& PreviewPlayer::state() const { return m_parts->state; }
const QImage& PreviewPlayer::canvasImage() const { return m_painter->canvasImage(); }
const QRectF& PreviewPlayer::canvasImageRect() const { return m_painter->canvasImageRect(); }
const PreviewCanvasPicking& PreviewPlayer::picking() const { return m_parts->picking; }
CanvasBridgeMoveSession& PreviewPlayer::moveSession() { return m_parts->moveSession; }
CanvasEditorBridge& PreviewPlayer::bridge() const { return m_parts->bridge; }
CanvasSnapSession& PreviewPlayer::snapSession() { return m_parts->snapSession; }
const CanvasManipulationContext& PreviewPlayer::manipulationContext() const { return m_parts->manipulation; }
const CanvasChromeHost& PreviewPlayer::chromeHost() const { return *m_parts->chromeHost; }
CanvasGuidesOverlay& PreviewPlayer::guidesOverlay() { return m_parts->guides; }
QString PreviewPlayer::guidesTooltipText() const { return m_input->guidesTooltipText(); }
PreviewViewGestures& PreviewPlayer::viewGestures() { return m_parts->gestures; }
const KeyDisplayRowDrag& PreviewPlayer::keyRowDrag() const { return m_parts->keyRowDrag; }
const TextPathSlide& PreviewPlayer::textSlide() const { return m_parts->textSlide; }
const CanvasTextEditSession& PreviewPlayer::textEdit() const { return m_parts->textEdit; }
bool PreviewPlayer::keyDisplayTakesPress(QPointF position) const { return m_input->keyDisplayTakesPress(position); }
PreviewPenBar* PreviewPlayer::penBar() const { return m_tools->penBar(); }
bool PreviewPlayer::showsZoomTargetPicker() const { return m_tools->showsZoomTargetPicker(); }
const PreviewZoomTargetPicker& PreviewPlayer::zoomTargetPicker() const { return m_tools->zoomTargetPicker(); }
const QList<PreviewKeyframeGhosts::Ghost>& PreviewPlayer::keyframeGhosts() const { return m_parts->ghostList; }
const QList<FrameLayer>& PreviewPlayer::keyframeGhostPictures() const { return m_parts->ghostPictures; }
bool PreviewPlayer::isSpinnerRunning() const { return m_tools->isSpinnerRunning(); }

std::optional<QString> PreviewPlayer::statusMessage() const
{
    const PreviewStageParts& parts = *m_parts;
    if (!PreviewStatusMessage::isShown(parts.queries.screenCaptureMedia().has_value(), parts.state.player != nullptr))
        return std::nullopt;
    return PreviewStatusMessage::text(parts.state.isLoadingPlayer,
        PreviewStatusMessage::missingPreviewReason(parts.inputs, parts.visual.builder().screenRelativePath()));
}

void PreviewPlayer::setInputs(PreviewPlayerInputs inputs)
{
    PreviewStageParts& parts = *m_parts;
    const bool aidsOnly = CanvasEditingAids::onlyAidsChanged(parts.inputs, inputs);
    parts.inputs = std::move(inputs);
    parts.queries.inputsChanged();
    if (aidsOnly && !parts.inputs.presentationPreview) {
        // Guides and the rulers' flags: only what they cover repaints, over the kept picture;
        // nothing is evaluated or rebuilt.
        const CanvasSettings shown = parts.guides.effective();
        CanvasEditingAids::copy(parts.inputs.project->canvas, parts.geometry.canvas);
        syncChrome();
        syncGuides();
        updateCanvasAreas(parts.guides.changedAreas(shown, parts.guides.effective()));
        return;
    }
    parts.watcher.inputsChanged();
    refresh();
}

void PreviewPlayer::syncChrome()
{
    PreviewStageParts& parts = *m_parts;
    parts.manipulation = CanvasManipulationContext::make(parts.inputs, parts.session.state().previewViewScale,
        parts.queries.canvasMoveInteractive(), parts.moveSession, &parts.snapSession);
    const bool editing = !parts.inputs.presentationPreview && !parts.session.state().addingZoom;
    const CanvasEditTool tool = parts.inputs.canvasTool;
    const bool chromeTool = editing && (tool == CanvasEditTool::select || tool == CanvasEditTool::rotate);
    parts.chromeHost->update(parts.visual.stack(),
        QTransform::fromTranslate(parts.geometry.fitted.left(), parts.geometry.fitted.top()) * viewTransform(),
        parts.manipulation, chromeTool);
}

void PreviewPlayer::syncGuides()
{
    PreviewStageParts& parts = *m_parts;
    parts.guides.setCanvasSize(parts.geometry.fitted.size());
    parts.guides.setCanvas(parts.geometry.canvas);
    parts.guides.setCallbacks(parts.inputs.onLiveCanvas, parts.inputs.onCommitCanvas);
}

void PreviewPlayer::viewChanged()
{
    syncChrome();
    syncCanvasEditorBridge();
    m_tools->sync();
    update();
}

void PreviewPlayer::updateCanvasAreas(const QList<QRectF>& areas)
{
    const QRectF fitted = m_parts->geometry.fitted;
    const QTransform toWidget = QTransform::fromTranslate(fitted.left(), fitted.top()) * viewTransform();
    QRectF bounds;
    for (const QRectF& area : areas)
        bounds |= toWidget.mapRect(area);
    // One rectangle: under a clip of several, Qt blends every draw span by span on its thread
    // pool, which costs more than the area saved. Two pixels more for the fills' rounding.
    if (!bounds.isEmpty())
        update(bounds.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void PreviewPlayer::refresh()
{
    PreviewStageParts& parts = *m_parts;
    ++m_refreshCount;
    ++parts.frameEpoch;
    parts.frame = parts.queries.evaluate();
    parts.geometry = PreviewStageGeometry::make(QSizeF(size()),
        parts.inputs.project ? std::optional(parts.inputs.project->canvas) : std::nullopt,
        parts.queries.captureAspectSize(parts.frame), parts.inputs.presentationPreview,
        parts.inputs.scopeCompoundClip.has_value());
    parts.visual.refresh(parts.frame, parts.stackParameters(),
        PreviewVisualStack::stackIdentity(parts.watcher.zoomBlocksSignature(), parts.state.zoomTimelineEpoch));
    m_refreshedSampleTime = parts.state.sampleTime;
    m_stackPlayer = parts.state.player.get();
    syncChrome();
    syncGuides();
    if (const std::optional<QUuid> sliding = parts.textSlide.clipID()) {
        bool shown = false;
        for (const CanvasLayerView* layer : parts.visual.stack().layers())
            shown = shown || (layer->kind() == CanvasLayerKind::text && layer->clipID() == sliding);
        if (!shown) {
            // Its clip went (undo, deletion, another scope): nothing to commit into.
            parts.textSlide.cancel();
            parts.liveEdits.dropCanvasLive(*sliding);
        }
    }
    parts.ghostList = parts.ghosts.ghosts(parts.frame);
    parts.ghostPictures.clear();
    if (!parts.ghostList.isEmpty()) {
        // Only the nearest ghost carries a picture; it is grabbed at the preview's still edge.
        const double edge = PreviewStillGrab::maxEdge(parts.inputs.useOriginalPreview, parts.inputs.proxyMaxEdge,
            parts.geometry.fitted.width(), parts.geometry.fitted.height());
        if (const std::optional<TimelineClip> clip = parts.ghosts.ghostClip(parts.frame))
            if (std::optional<FrameLayer> picture = parts.ghosts.pictureLayer(*clip, parts.ghostList.first(), edge))
                parts.ghostPictures.append(*picture);
    }
    syncTextEdit();
    syncCanvasEditorBridge();
    m_tools->sync();
    update();
}

void PreviewPlayer::syncTextEdit()
{
    PreviewStageParts& parts = *m_parts;
    const TextOverlayView* edited = nullptr;
    if (const std::optional<QUuid> id = parts.editingTextClipID()) {
        for (const CanvasLayerView* layer : parts.visual.stack().layers()) {
            const auto* text
                = layer->kind() == CanvasLayerKind::text ? dynamic_cast<const TextOverlayView*>(layer) : nullptr;
            if (text && text->clipID() == id && !text->isOnPath())
                edited = text;
        }
    }
    const CanvasEditTool tool = parts.inputs.canvasTool;
    const bool editable = isVisible() && !parts.inputs.presentationPreview && !parts.session.state().addingZoom
        && (tool == CanvasEditTool::select || tool == CanvasEditTool::rotate);
    // The frame lays its texts out on the project's canvas, whatever its device pixels.
    parts.textEdit.sync(edited, { parts.geometry.fitted, viewTransform(), parts.geometry.canvasPixels }, editable);
}

QPointF PreviewPlayer::canvasLocal(const QPointF& position) const
{
    return viewTransform().inverted().map(position) - m_parts->geometry.fitted.topLeft();
}

QTransform PreviewPlayer::viewTransform() const
{
    if (m_parts->inputs.presentationPreview)
        return {};
    // The view zoom scales the finished stage about its centre, then pans it.
    const QPointF centre = QRectF(rect()).center();
    const double scale = m_parts->viewScale();
    const QSizeF offset = m_parts->session.state().previewViewOffset;
    QTransform transform;
    transform.translate(offset.width(), offset.height());
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

void PreviewPlayer::zoomFromKeyboard(double factor)
{
    if (m_parts->inputs.presentationPreview)
        return;
    const QPointF centre = QRectF(rect()).center();
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    m_parts->gestures.zoomAndPublish(factor, rect().contains(pointer.toPoint()) ? pointer : centre, centre);
}

void PreviewPlayer::syncCanvasEditorBridge()
{
    PreviewStageParts& parts = *m_parts;
    // Only the stage on screen writes: a hidden one would take the presses of the shown one.
    if (!isVisible() || parts.bridge.catcher() != this)
        return;
    const bool presentation = parts.inputs.presentationPreview;
    const EditorState& session = parts.session.state();
    CanvasEditorBridge::Layout& layout = parts.bridge.layout();
    layout.contentRect = parts.geometry.fitted;
    layout.canvasSize = parts.geometry.canvasPixels;
    layout.catcherSize = QSizeF(size());
    layout.viewScale = presentation ? 1.0 : session.previewViewScale;
    layout.viewOffset = presentation ? QSizeF(0, 0) : session.previewViewOffset;
    const bool editing = !presentation && !session.addingZoom;
    const bool select = editing && parts.inputs.canvasTool == CanvasEditTool::select;
    const bool rotate = editing && parts.inputs.canvasTool == CanvasEditTool::rotate;
    CanvasEditorBridge::PickHandlers pick = parts.picking.handlers(parts.geometry, select || rotate, select);
    // Live poses change the stack; the marquee is painted here.
    QPointer<PreviewPlayer> self(this);
    const auto restack = [self] {
        if (self)
            self->refresh();
    };
    pick.onMoveLive = [live = pick.onMoveLive, restack](const QUuid& id, QSizeF delta) {
        live(id, delta);
        restack();
    };
    pick.onMoveEnd = [end = pick.onMoveEnd, restack](const QUuid& id, QSizeF delta) {
        end(id, delta);
        restack();
    };
    pick.onMoveCancel = [cancel = pick.onMoveCancel, restack](const QUuid& id) {
        cancel(id);
        restack();
    };
    // The rulers and guides first, then the key-chip row for a left press.
    pick.stageTakesPress = [self](QPointF catcherLocal, Qt::MouseButton button) {
        return self
            && (self->m_input->guidesTakePress(catcherLocal)
                || (button == Qt::LeftButton && self->keyDisplayTakesPress(catcherLocal)));
    };
    pick.onMarqueeLive = [marquee = pick.onMarqueeLive, self](std::optional<QRectF> rect) {
        marquee(rect);
        if (self)
            self->update();
    };
    parts.bridge.pick() = std::move(pick);
    parts.bridge.noteWriter(this);
}

void PreviewPlayer::observePlayerFrames()
{
    PreviewMediaPlayer* player = m_parts->state.player.get();
    if (player == m_observedPlayer)
        return;
    if (m_observedPlayer)
        disconnect(m_observedPlayer, &PreviewMediaPlayer::framesChanged, this, nullptr);
    m_observedPlayer = player;
    if (!player)
        return;
    // While playing or scrubbing every tick draws the newest pictures; a paused seek's frame
    // arrives after the repaint its playhead asked for, with no tick to show it.
    connect(player, &PreviewMediaPlayer::framesChanged, this, [this] {
        if (!m_parts->session.state().isPlaying && !m_parts->clock.isScrubbing())
            update();
    });
}

void PreviewPlayer::syncFrameClock()
{
    m_frameClock->setActive(m_parts->session.state().isPlaying || m_parts->clock.isScrubbing());
}

void PreviewPlayer::tick()
{
    m_parts->transport.tickPlaybackFrame(m_frameClock->tickLateness());
    if (m_parts->state.sampleTime != m_refreshedSampleTime) {
        refresh();
    } else {
        ++m_parts->frameEpoch; // the live zoom and the pointer follow the clock
        update();
    }
}

void PreviewPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void PreviewPlayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PreviewStageParts& parts = *m_parts;
    parts.watcher.appear();
    syncFrameClock();
    if (!parts.inputs.presentationPreview) {
        PreviewCanvasHotkeys::setActive(this);
        parts.bridge.setCatcher(this);
        parts.bridge.setMoveSession(&parts.moveSession);
        parts.bridge.watch(this);
    }
    refresh();
}

void PreviewPlayer::hideEvent(QHideEvent* event)
{
    PreviewStageParts& parts = *m_parts;
    parts.textEdit.end();
    parts.chromeHost->end();
    parts.keyRowDrag.end();
    parts.textSlide.end();
    m_tools->hidden();
    if (parts.bridge.moveSession() == &parts.moveSession)
        parts.bridge.setMoveSession(nullptr);
    PreviewCanvasHotkeys::resign(this);
    parts.bridge.resignCatcher(this);
    m_frameClock->setActive(false);
    parts.watcher.disappear();
    QWidget::hideEvent(event);
}

void PreviewPlayer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    if (!m_parts->inputs.presentationPreview)
        painter.setTransform(viewTransform()); // the surround covers the zoomed stage
    m_painter->paint(painter, event->region());
}

bool PreviewPlayer::event(QEvent* event) { return m_input->event(*event) || QWidget::event(event); }

void PreviewPlayer::mousePressEvent(QMouseEvent* event)
{
    if (m_input->mousePress(*event))
        return event->accept();
    QWidget::mousePressEvent(event);
}

void PreviewPlayer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_input->mouseMove(*event))
        return event->accept();
    QWidget::mouseMoveEvent(event);
}

void PreviewPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_input->mouseRelease(*event))
        return event->accept();
    QWidget::mouseReleaseEvent(event);
}

void PreviewPlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_parts->textEdit.mouseDoubleClick(*event))
        return event->accept();
    QWidget::mouseDoubleClickEvent(event);
}

void PreviewPlayer::wheelEvent(QWheelEvent* event)
{
    if (m_input->wheel(*event))
        return event->accept();
    event->ignore();
}

void PreviewPlayer::keyPressEvent(QKeyEvent* event)
{
    if (!m_parts->textEdit.keyPress(*event))
        QWidget::keyPressEvent(event);
}

void PreviewPlayer::inputMethodEvent(QInputMethodEvent* event)
{
    if (!m_parts->textEdit.inputMethodEvent(*event))
        QWidget::inputMethodEvent(event);
}

QVariant PreviewPlayer::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return m_parts->textEdit.inputMethodQuery(query);
}

void PreviewPlayer::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_parts->textEdit.focusOut(*event);
}

bool PreviewPlayer::focusNextPrevChild(bool next)
{
    // Tab types a tab while a text is edited in place.
    return m_parts->textEdit.isEditing() ? false : QWidget::focusNextPrevChild(next);
}

void PreviewPlayer::dragEnterEvent(QDragEnterEvent* event) { m_input->dragEnter(*event); }

void PreviewPlayer::dragMoveEvent(QDragMoveEvent* event) { m_input->dragMove(*event); }

void PreviewPlayer::dropEvent(QDropEvent* event) { m_input->drop(*event); }

} // namespace velotrine

#include "moc_PreviewPlayer.cpp"
