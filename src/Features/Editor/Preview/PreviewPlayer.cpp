#include "Features/Editor/Preview/PreviewPlayer.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Media/EditProxyPaths.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Editor/Preview/CanvasDropTarget.h"
#include "Features/Editor/Preview/CanvasEditingAids.h"
#include "Features/Editor/Preview/CanvasEditorBridge.h"
#include "Features/Editor/Preview/Chrome/CanvasCameraOutline.h"
#include "Features/Editor/Preview/Chrome/CanvasGroupOutline.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewPenBar.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/Editor/Preview/StageSurround.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"
#include "Features/EditorSession/PlaybackFrameClock.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/FrameRenderer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velotrine {

PreviewPlayer::PreviewPlayer(PreviewBindings& bindings, PlayheadClock& clock, PlaybackEngine& engine,
    CanvasEditorBridge& bridge, PreviewLoader::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_bindings(bindings)
    , m_bridge(bridge)
    , m_clock(clock)
    , m_transport(m_state, bindings, m_inputs, clock, engine,
          { [this] { m_loader->performLoadPlayer(); }, [this] { m_loader->clearPlayerObservers(); },
              [this] { m_loader->cancelLoadDebounce(); } })
    , m_loader(std::make_unique<PreviewLoader>(
          m_state, bindings, m_inputs, m_transport, clock, m_scheduler, std::move(environment)))
    , m_watcher(m_state, bindings, m_inputs, m_transport, *m_loader, clock)
    , m_liveEdits(m_inputs, bindings, m_state, clock)
    , m_queries(m_inputs, bindings, m_state, m_liveEdits, clock)
    , m_visual(m_inputs, bindings, m_liveEdits, m_queries, clock)
    , m_picking(m_inputs, bindings, m_state, m_liveEdits, m_queries, m_visual.stack(), m_frame, m_snapSession)
    , m_gestures(bindings, m_state, m_scheduler,
          [this] {
              const QScreen* shown = screen();
              return 1.0 / std::max(shown ? shown->refreshRate() : 60.0, PreviewViewGestures::kSlowestFrameRate);
          })
    , m_ghosts(m_inputs, bindings, m_state, m_liveEdits, m_queries)
    , m_penTool(bindings, m_state)
    , m_textEdit(*this, bridge.typing(),
          { [this](const QUuid& id) -> std::optional<TimelineClip> {
               for (const TimelineClip& clip : m_liveEdits.previewClips())
                   if (clip.id == id)
                       return clip;
               return std::nullopt;
           },
              [this](const TimelineClip& after, const TimelineClip& before) {
                  if (m_inputs.onCommitClip)
                      m_inputs.onCommitClip(after, before);
              },
              [this] { return m_bindings.editingTextClipID(); },
              [this] { m_bindings.setEditingTextClipID(std::nullopt); },
              [this](const QString& text) {
                  if (m_inputs.onNotice)
                      m_inputs.onNotice(text);
              } })
{
    m_caches = ExportFrameRenderer::FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)));
    // The in-place editor is found through the stage, also outside an editor window.
    bridge.typing().attach(this);
    m_visual.builder().setBridge(&bridge);
    QPointer<PreviewPlayer> stage(this);
    m_chromeHost = std::make_unique<CanvasChromeHost>(
        *this, bridge,
        [stage] {
            if (stage)
                stage->refresh();
        },
        [this](const QUuid& id) { m_liveEdits.dropCanvasLive(id); });
    // A layer's gestures go through the live overrides: drawn at once, committed once.
    m_visual.builder().setMovePropagation(
        [this](const TimelineClip& primary, bool commit, const std::optional<TimelineClip>& previous) {
            if (commit)
                m_liveEdits.finishCanvasLive(previous.value_or(primary), primary);
            else
                m_liveEdits.setCanvasLive(primary);
        });
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    m_loader->setLoadingChanged([this] {
        ++m_frameEpoch; // a new player may bring pictures
        observePlayerFrames();
        syncToolOverlays();
        update();
    });
    m_penBar = new PreviewPenBar(this);
    m_penBar->hide();
    m_spinner.setInterval(33);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerPhase = std::fmod(m_spinnerPhase + 1.0 / 30, 1.0);
        update();
    });
    m_frameClock = new PlaybackFrameClock(engine, this);
    m_frameClock->configure(
        false, [this] { tick(); }, [this] { m_transport.startOrResumePlayback(); },
        [this] { m_transport.pausePlaybackImmediate(); });
    // Pictures arrive on a pool thread; the repaint is posted back here.
    QPointer<PreviewPlayer> self(this);
    m_visual.setPictureArrived([self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self) {
                ++self->m_frameEpoch;
                self->update();
            }
        });
    });
    m_visual.setOverlayTrackSizing([this](const QHash<int, QSize>& sizes) {
        if (m_state.player)
            m_state.player->setPreferredTrackResolutions(sizes);
    });
    const auto changed = [this] {
        m_frameClock->setActive(m_bindings.isPlaying() || m_clock.isScrubbing());
        refresh();
    };
    connect(&bindings, &PreviewBindings::isPlayingChanged, this, changed);
    connect(&bindings, &PreviewBindings::playheadChanged, this, [this] { refresh(); });
    connect(&bindings, &PreviewBindings::editingTextClipIDChanged, this, [this] { refresh(); });
    connect(&bindings, &PreviewBindings::addingZoomChanged, this, [this] { refresh(); });
    connect(&bindings, &PreviewBindings::viewChanged, this, [this] { viewChanged(); });
    m_gestures.setEnded([this] {
        m_viewSettling = true;
        update();
    });
    m_guides.setSnapSession(&m_snapSession);
    m_guides.setAllowsHideRulers(true);
    m_guides.setChanged([this](const QList<QRectF>& areas) { updateCanvasAreas(areas); });
    m_guidesTooltip = FastTooltip::install(this, QString(), 0.5);
    connect(&m_snapSession, &CanvasSnapSession::activeVerticalChanged, this, [this] { update(); });
    connect(&m_snapSession, &CanvasSnapSession::activeHorizontalChanged, this, [this] { update(); });
    connect(&bindings, &PreviewBindings::penDraftPointsChanged, this, [this] {
        syncToolOverlays();
        update();
    });
}

PreviewPlayer::~PreviewPlayer()
{
    PreviewCanvasHotkeys::resign(this);
    m_bridge.resignCatcher(this);
    m_bridge.resetFor(this);
}

void PreviewPlayer::setInputs(PreviewPlayerInputs inputs)
{
    const bool aidsOnly = CanvasEditingAids::onlyAidsChanged(m_inputs, inputs);
    m_inputs = std::move(inputs);
    if (aidsOnly && !m_inputs.presentationPreview) {
        // Guides and the rulers' flags: only what they cover repaints, over the kept picture;
        // nothing is evaluated or rebuilt.
        const CanvasSettings shown = m_guides.effective();
        CanvasEditingAids::copy(m_inputs.project->canvas, m_geometry.canvas);
        syncChrome();
        syncGuides();
        updateCanvasAreas(m_guides.changedAreas(shown, m_guides.effective()));
        return;
    }
    m_watcher.inputsChanged();
    refresh();
}

void PreviewPlayer::syncChrome()
{
    m_manipulation = CanvasManipulationContext::make(
        m_inputs, m_bindings.viewScale(), m_queries.canvasMoveInteractive(), m_moveSession, &m_snapSession);
    const bool editing = !m_inputs.presentationPreview && !m_bindings.addingZoom();
    const bool chromeTool
        = editing && (m_inputs.canvasTool == CanvasEditTool::select || m_inputs.canvasTool == CanvasEditTool::rotate);
    m_chromeHost->update(m_visual.stack(),
        QTransform::fromTranslate(m_geometry.fitted.left(), m_geometry.fitted.top()) * viewTransform(), m_manipulation,
        chromeTool);
}

void PreviewPlayer::syncGuides()
{
    m_guides.setCanvasSize(m_geometry.fitted.size());
    m_guides.setCanvas(m_geometry.canvas);
    m_guides.setCallbacks(m_inputs.onLiveCanvas, m_inputs.onCommitCanvas);
}

void PreviewPlayer::viewChanged()
{
    syncChrome();
    syncCanvasEditorBridge();
    syncToolOverlays();
    update();
}

void PreviewPlayer::updateCanvasAreas(const QList<QRectF>& areas)
{
    const QTransform toWidget
        = QTransform::fromTranslate(m_geometry.fitted.left(), m_geometry.fitted.top()) * viewTransform();
    QRectF bounds;
    for (const QRectF& area : areas)
        bounds |= toWidget.mapRect(area);
    // One rectangle: under a clip of several, Qt blends every draw span by span on its thread
    // pool, which costs more than the area saved. Two pixels more for the fills' rounding.
    if (!bounds.isEmpty())
        update(bounds.toAlignedRect().adjusted(-2, -2, 2, 2));
}

bool PreviewPlayer::guidesTakePress(QPointF position) const
{
    return !m_inputs.presentationPreview && m_geometry.gutter > 0
        && m_guides.hitAt(canvasLocal(position)).part != CanvasGuidesOverlay::Part::none;
}

QString PreviewPlayer::guidesTooltipText() const { return m_guidesTooltip ? m_guidesTooltip->text() : QString(); }

PreviewStackParameters PreviewPlayer::stackParameters(const PreviewFrameContext& frame) const
{
    PreviewStackParameters stack;
    stack.player = m_state.player.get();
    stack.fitted = QRectF(QPointF(0, 0), m_geometry.fitted.size());
    stack.exportCanvasSize = m_geometry.canvasPixels;
    stack.screenRect = m_geometry.layout.screenRect;
    stack.layout = m_geometry.layout;
    stack.showFootage = frame.hasScreenAtPlayhead;
    stack.polished = m_geometry.canvas.isPolished;
    stack.canvas = m_geometry.canvas;
    return stack;
}

void PreviewPlayer::refresh()
{
    ++m_refreshCount;
    ++m_frameEpoch;
    m_frame = m_queries.evaluate();
    m_geometry = PreviewStageGeometry::make(QSizeF(size()),
        m_inputs.project ? std::optional(m_inputs.project->canvas) : std::nullopt, m_queries.captureAspectSize(m_frame),
        m_inputs.presentationPreview, m_inputs.scopeCompoundClip.has_value());
    m_visual.refresh(m_frame, stackParameters(m_frame),
        PreviewVisualStack::stackIdentity(m_watcher.zoomBlocksSignature(), m_state.zoomTimelineEpoch));
    m_refreshedSampleTime = m_state.sampleTime;
    syncChrome();
    syncGuides();
    if (const std::optional<QUuid> sliding = m_textSlide.clipID()) {
        bool shown = false;
        for (const CanvasLayerView* layer : m_visual.stack().layers())
            shown = shown || (layer->kind() == CanvasLayerKind::text && layer->clipID() == sliding);
        if (!shown) {
            // Its clip went (undo, deletion, another scope): nothing to commit into.
            m_textSlide.cancel();
            m_liveEdits.dropCanvasLive(*sliding);
        }
    }
    m_ghostList = m_ghosts.ghosts(m_frame);
    m_ghostPictures.clear();
    if (!m_ghostList.isEmpty()) {
        // Only the nearest ghost carries a picture; it is grabbed at the preview's still edge.
        const double edge = PreviewStillGrab::maxEdge(
            m_inputs.useOriginalPreview, m_inputs.proxyMaxEdge, m_geometry.fitted.width(), m_geometry.fitted.height());
        if (const std::optional<TimelineClip> clip = m_ghosts.ghostClip(m_frame))
            if (std::optional<FrameLayer> picture = m_ghosts.pictureLayer(*clip, m_ghostList.first(), edge))
                m_ghostPictures.append(*picture);
    }
    syncTextEdit();
    syncCanvasEditorBridge();
    syncToolOverlays();
    update();
}

void PreviewPlayer::syncTextEdit()
{
    const TextOverlayView* edited = nullptr;
    if (const std::optional<QUuid> id = m_bindings.editingTextClipID()) {
        for (const CanvasLayerView* layer : m_visual.stack().layers()) {
            const auto* text
                = layer->kind() == CanvasLayerKind::text ? dynamic_cast<const TextOverlayView*>(layer) : nullptr;
            if (text && text->clipID() == id && !text->isOnPath())
                edited = text;
        }
    }
    const double ratio
        = devicePixelRatioF() * (m_inputs.presentationPreview ? 1.0 : std::max(m_bindings.viewScale(), 0.001));
    const QSizeF device(std::max(1.0, std::round(m_geometry.fitted.width() * ratio)),
        std::max(1.0, std::round(m_geometry.fitted.height() * ratio)));
    const bool editable = isVisible() && !m_inputs.presentationPreview && !m_bindings.addingZoom()
        && (m_inputs.canvasTool == CanvasEditTool::select || m_inputs.canvasTool == CanvasEditTool::rotate);
    m_textEdit.sync(edited, { m_geometry.fitted, viewTransform(), device }, editable);
}

bool PreviewPlayer::showsZoomTargetPicker() const { return m_bindings.addingZoom() && !m_inputs.presentationPreview; }

void PreviewPlayer::syncToolOverlays()
{
    if (showsZoomTargetPicker()) {
        const double time = PreviewZoomTargetPicker::zoomSampleTime(m_frame.activeScreenClip,
            m_bindings.isPlaying() || m_clock.isPlaying(), m_clock.seconds(), m_state.sampleTime);
        m_picker = PreviewZoomTargetPicker(m_frame.activeScreenClip, time, m_geometry.fitted.size(), m_geometry.layout,
            m_geometry.canvas, m_queries.captureAspectSize(m_frame));
    }
    const bool pen = penDrawing();
    if (pen) {
        m_penBar->setCallbacks(m_inputs.onPenFinish, m_inputs.onPenClose, m_inputs.onPenCancel);
        m_penBar->setPointCount(int(m_bindings.penDraftPoints().size()));
        // At the top centre of the canvas, 8 points down, wherever the view zoom puts it.
        const QPointF top = viewTransform().map(QPointF(m_geometry.fitted.center().x(), m_geometry.fitted.top()));
        m_penBar->move(int(std::lround(top.x() - m_penBar->width() / 2.0)), int(std::lround(top.y())) + 8);
        m_penBar->raise();
    }
    m_penBar->setVisible(pen);
    const bool loading = m_state.isLoadingPlayer && PreviewStatusMessage::isShown(m_inputs, m_state.player != nullptr);
    if (loading && isVisible() && !m_spinner.isActive())
        m_spinner.start();
    else if ((!loading || !isVisible()) && m_spinner.isActive())
        m_spinner.stop();
}

QPointF PreviewPlayer::canvasLocal(const QPointF& position) const
{
    return viewTransform().inverted().map(position) - m_geometry.fitted.topLeft();
}

bool PreviewPlayer::penDrawing() const
{
    return !m_inputs.presentationPreview && !m_bindings.addingZoom() && m_inputs.canvasTool == CanvasEditTool::pen;
}

bool PreviewPlayer::event(QEvent* event)
{
    // The in-place text editor's keys stand the menu shortcuts and the Delete-clip action down.
    if (event->type() == QEvent::ShortcutOverride && m_textEdit.shortcutOverride(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate) {
        m_guides.abandon();
        m_chromeHost->end();
        // A pen press whose release is lost places what it placed and ends.
        m_penPressStart.reset();
        m_state.penStrokeAnchor.reset();
        m_state.penStrokeCurved = false;
        m_state.penStrokeCloses = false;
    }
    if (event->type() == QEvent::NativeGesture && !m_inputs.presentationPreview) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_gestures.pinchChanged(gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            m_gestures.pinchEnded();
            return true;
        }
    }
    return QWidget::event(event);
}

void PreviewPlayer::mousePressEvent(QMouseEvent* event)
{
    if (m_inputs.presentationPreview)
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::MiddleButton) {
        m_gestures.panPressed(event->position());
        return event->accept();
    }
    if (m_textEdit.mousePress(*event))
        return event->accept();
    // The rulers and the guides' bands lie over everything on the canvas.
    if (m_geometry.gutter > 0
        && m_guides.press(canvasLocal(event->position()), event->button(), event->globalPosition().toPoint())) {
        if (m_guidesTooltip)
            m_guidesTooltip->setText(QString()); // not over the drag
        return event->accept();
    }
    if (event->button() == Qt::LeftButton && showsZoomTargetPicker()
        && QRectF(QPointF(0, 0), m_geometry.fitted.size()).contains(canvasLocal(event->position())))
        return event->accept(); // only the release counts
    if (event->button() == Qt::LeftButton && penDrawing()) {
        const QPointF local = canvasLocal(event->position());
        if (!QRectF(QPointF(0, 0), m_geometry.fitted.size()).contains(local))
            return event->accept();
        m_penPressStart = local;
        m_penTool.pressChanged(local, local, m_geometry.fitted.size());
        return event->accept();
    }
    if (m_chromeHost->press(*event))
        return event->accept();
    if (event->button() == Qt::LeftButton && !m_textSlide.isRunning()) {
        if (const TextOverlayView* text = pathTextAt(event->position())) {
            QPointer<PreviewPlayer> self(this);
            TextPathSlide::Callbacks callbacks { [live = text->fields().callbacks.onLive, self](
                                                     const TimelineClip& clip) {
                                                    if (live)
                                                        live(clip);
                                                    if (self)
                                                        self->refresh();
                                                },
                text->fields().callbacks.onCommit };
            m_textSlide.begin(
                text->displayClip(), canvasLocal(event->position()), m_geometry.fitted.width(), std::move(callbacks));
            return event->accept();
        }
    }
    if (event->button() == Qt::LeftButton && !m_keyRowDrag.isRunning() && keyDisplayTakesPress(event->position())) {
        const KeyDisplayOverlay* keys = keyDisplayLayer();
        const KeyDisplayFields& fields = keys->fields();
        QPointer<PreviewPlayer> self(this);
        KeyDisplayRowDrag::Callbacks callbacks { fields.onSelect,
            [live = fields.onLive, self](const KeyDisplaySettings& settings) {
                if (live)
                    live(settings);
                if (self)
                    self->refresh();
            },
            fields.onCommit };
        m_keyRowDrag.begin(fields.settings, keys->row().bounds, m_geometry.fitted.size(),
            canvasLocal(event->position()), std::move(callbacks));
        return event->accept();
    }
    QWidget::mousePressEvent(event);
}

const TextOverlayView* PreviewPlayer::pathTextAt(QPointF position) const
{
    if (m_inputs.presentationPreview || !m_queries.canvasMoveInteractive())
        return nullptr;
    const QPointF point = canvasLocal(position);
    const QList<const CanvasLayerView*> layers = m_visual.stack().layers();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        const auto* text = dynamic_cast<const TextOverlayView*>(*it);
        if (!text || !text->fields().switches.isInteractive)
            continue;
        if (const std::optional<QRectF> hit = text->pathHitRect(); hit && hit->contains(point))
            return text;
    }
    return nullptr;
}

const KeyDisplayOverlay* PreviewPlayer::keyDisplayLayer() const
{
    for (const CanvasLayerView* layer : m_visual.stack().layers()) {
        if (layer->kind() == CanvasLayerKind::keyDisplay)
            return static_cast<const KeyDisplayOverlay*>(layer);
    }
    return nullptr;
}

bool PreviewPlayer::keyDisplayTakesPress(QPointF position) const
{
    if (m_inputs.presentationPreview || !m_queries.canvasSelectInteractive())
        return false;
    const KeyDisplayOverlay* keys = keyDisplayLayer();
    return keys && keys->takesPressAt(canvasLocal(position));
}

void PreviewPlayer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_textEdit.mouseMove(*event))
        return event->accept();
    if (m_guides.isTracking()) {
        m_guides.move(canvasLocal(event->position()));
        return event->accept();
    }
    if (m_guidesTooltip && !m_inputs.presentationPreview && m_geometry.gutter > 0) {
        const QString text = m_guides.tooltipFor(m_guides.hitAt(canvasLocal(event->position())));
        if (m_guidesTooltip->text() != text)
            m_guidesTooltip->setText(text);
    }
    if (m_chromeHost->move(*event))
        return event->accept();
    if (m_textSlide.isRunning()) {
        if (event->buttons() & Qt::LeftButton)
            m_textSlide.step(canvasLocal(event->position()));
        else
            m_textSlide.end(); // the release went elsewhere
        return event->accept();
    }
    if (m_keyRowDrag.isRunning()) {
        if (event->buttons() & Qt::LeftButton)
            m_keyRowDrag.step(canvasLocal(event->position()), m_manipulation.snap);
        else
            m_keyRowDrag.end(); // the release went elsewhere
        return event->accept();
    }
    if (m_penPressStart && (event->buttons() & Qt::LeftButton))
        m_penTool.pressChanged(*m_penPressStart, canvasLocal(event->position()), m_geometry.fitted.size());
    if (!m_inputs.presentationPreview && (event->buttons() & Qt::MiddleButton))
        m_gestures.panMoved(event->position(), event->buttons() == Qt::MiddleButton);
    const bool overCanvas = QRectF(QPointF(0, 0), m_geometry.fitted.size()).contains(canvasLocal(event->position()));
    const bool crosshair = overCanvas && !m_inputs.presentationPreview
        && (showsZoomTargetPicker() || m_inputs.canvasTool == CanvasEditTool::pen);
    if (crosshair)
        setCursor(Qt::CrossCursor);
    else if (cursor().shape() == Qt::CrossCursor && !m_chromeHost->hoversPathKnob())
        setCursor(Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void PreviewPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_textEdit.mouseRelease(*event))
        return event->accept();
    if (event->button() == Qt::LeftButton && m_guides.isTracking()) {
        m_guides.release(canvasLocal(event->position()));
        return event->accept();
    }
    if (m_chromeHost->release(*event))
        return event->accept();
    if (event->button() == Qt::LeftButton && m_textSlide.isRunning()) {
        m_textSlide.end();
        return event->accept();
    }
    if (event->button() == Qt::LeftButton && m_keyRowDrag.isRunning()) {
        m_keyRowDrag.end();
        return event->accept();
    }
    if (event->button() == Qt::LeftButton && m_penPressStart) {
        const QPointF start = *std::exchange(m_penPressStart, std::nullopt);
        m_penTool.pressEnded(start, m_geometry.fitted.size(), m_inputs.onPenClose);
        return event->accept();
    }
    if (event->button() == Qt::MiddleButton) {
        m_gestures.panReleased();
        return event->accept();
    }
    if (event->button() == Qt::LeftButton && showsZoomTargetPicker()) {
        const QPointF local = canvasLocal(event->position());
        if (QRectF(QPointF(0, 0), m_geometry.fitted.size()).contains(local)) {
            const QPointF target = m_picker.targetAt(local);
            if (m_inputs.onAddZoomAt)
                m_inputs.onAddZoomAt(target.x(), target.y());
            return event->accept();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void PreviewPlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_textEdit.mouseDoubleClick(*event))
        return event->accept();
    QWidget::mouseDoubleClickEvent(event);
}

void PreviewPlayer::keyPressEvent(QKeyEvent* event)
{
    if (!m_textEdit.keyPress(*event))
        QWidget::keyPressEvent(event);
}

void PreviewPlayer::inputMethodEvent(QInputMethodEvent* event)
{
    if (!m_textEdit.inputMethodEvent(*event))
        QWidget::inputMethodEvent(event);
}

QVariant PreviewPlayer::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return m_textEdit.inputMethodQuery(query);
}

void PreviewPlayer::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_textEdit.focusOut(*event);
}

bool PreviewPlayer::focusNextPrevChild(bool next)
{
    // Tab types a tab while a text is edited in place.
    return m_textEdit.isEditing() ? false : QWidget::focusNextPrevChild(next);
}

void PreviewPlayer::wheelEvent(QWheelEvent* event)
{
    const bool zoom = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    QPointF pixels(event->pixelDelta());
    QPointF notches = QPointF(event->angleDelta()) / 120.0;
    if ((event->modifiers() & Qt::AltModifier) && notches.y() == 0 && pixels.y() == 0) {
        // Qt turns a wheel turned with Alt sideways.
        pixels = QPointF(0, pixels.x());
        notches = QPointF(0, notches.x());
    }
    if (!m_inputs.presentationPreview
        && m_gestures.scrolled(event->position(), QRectF(rect()).center(), pixels, notches, zoom))
        return event->accept();
    event->ignore();
}

void PreviewPlayer::zoomFromKeyboard(double factor)
{
    if (m_inputs.presentationPreview)
        return;
    const QPointF centre = QRectF(rect()).center();
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    m_gestures.zoomAndPublish(factor, rect().contains(pointer.toPoint()) ? pointer : centre, centre);
}

void PreviewPlayer::syncCanvasEditorBridge()
{
    // Only the stage on screen writes: a hidden one would take the presses of the shown one.
    if (!isVisible() || m_bridge.catcher() != this)
        return;
    const bool presentation = m_inputs.presentationPreview;
    CanvasEditorBridge::Layout& layout = m_bridge.layout();
    layout.contentRect = m_geometry.fitted;
    layout.canvasSize = m_geometry.canvasPixels;
    layout.catcherSize = QSizeF(size());
    layout.viewScale = presentation ? 1.0 : m_bindings.viewScale();
    layout.viewOffset = presentation ? QSizeF(0, 0) : m_bindings.viewOffset();
    const bool editing = !presentation && !m_bindings.addingZoom();
    const bool select = editing && m_inputs.canvasTool == CanvasEditTool::select;
    const bool rotate = editing && m_inputs.canvasTool == CanvasEditTool::rotate;
    CanvasEditorBridge::PickHandlers pick = m_picking.handlers(m_geometry, select || rotate, select);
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
            && (self->guidesTakePress(catcherLocal)
                || (button == Qt::LeftButton && self->keyDisplayTakesPress(catcherLocal)));
    };
    pick.onMarqueeLive = [marquee = pick.onMarqueeLive, self](std::optional<QRectF> rect) {
        marquee(rect);
        if (self)
            self->update();
    };
    m_bridge.pick() = std::move(pick);
    m_bridge.noteWriter(this);
}

void PreviewPlayer::observePlayerFrames()
{
    PreviewMediaPlayer* player = m_state.player.get();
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
        if (!m_bindings.isPlaying() && !m_clock.isScrubbing())
            update();
    });
}

void PreviewPlayer::tick()
{
    m_transport.tickPlaybackFrame(m_frameClock->tickLateness());
    if (m_state.sampleTime != m_refreshedSampleTime) {
        refresh();
    } else {
        ++m_frameEpoch; // the live zoom and the pointer follow the clock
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
    m_watcher.appear();
    m_frameClock->setActive(m_bindings.isPlaying() || m_clock.isScrubbing());
    if (!m_inputs.presentationPreview) {
        PreviewCanvasHotkeys::setActive(this);
        m_bridge.setCatcher(this);
        m_bridge.setMoveSession(&m_moveSession);
        m_bridge.watch(this);
    }
    refresh();
}

void PreviewPlayer::hideEvent(QHideEvent* event)
{
    m_textEdit.end();
    m_chromeHost->end();
    m_keyRowDrag.end();
    m_textSlide.end();
    m_spinner.stop();
    if (m_bridge.moveSession() == &m_moveSession)
        m_bridge.setMoveSession(nullptr);
    PreviewCanvasHotkeys::resign(this);
    m_bridge.resignCatcher(this);
    m_frameClock->setActive(false);
    m_watcher.disappear();
    QWidget::hideEvent(event);
}

void PreviewPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    if (!m_inputs.presentationPreview)
        painter.setTransform(viewTransform()); // the surround covers the zoomed stage
    paintStage(painter);
}

void PreviewPlayer::paintSurround(QPainter& painter) const
{
    // The stage paints opaquely: the gutter is laid on the window's surface here, once, so that
    // no earlier paint shows through it.
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QColor surround
        = m_inputs.presentationPreview ? QColor(Qt::black) : composedOver(palette.canvasGutter, palette.surface);
    painter.save();
    painter.setWorldTransform(QTransform());
    fillInRowBands(painter, rect(), surround);
    painter.restore();
}

QTransform PreviewPlayer::viewTransform() const
{
    if (m_inputs.presentationPreview)
        return {};
    // The view zoom scales the finished stage about its centre, then pans it.
    const QPointF centre = QRectF(rect()).center();
    const double scale = std::max(m_bindings.viewScale(), 0.001);
    QTransform transform;
    transform.translate(m_bindings.viewOffset().width(), m_bindings.viewOffset().height());
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

bool PreviewPlayer::takesDropAt(const QPointF& position) const
{
    const double m = m_geometry.bleedMargin;
    const QPointF stage = viewTransform().inverted().map(position);
    return m_geometry.fitted.adjusted(-m, -m, m, m).contains(stage);
}

void PreviewPlayer::dragEnterEvent(QDragEnterEvent* event)
{
    if (CanvasDropTarget::isEnabled(m_inputs, m_bindings.addingZoom()) && event->mimeData()
        && CanvasDropTarget::offersDroppable(*event->mimeData()))
        event->acceptProposedAction();
}

void PreviewPlayer::dragMoveEvent(QDragMoveEvent* event)
{
    if (CanvasDropTarget::isEnabled(m_inputs, m_bindings.addingZoom()) && takesDropAt(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PreviewPlayer::dropEvent(QDropEvent* event)
{
    if (!CanvasDropTarget::isEnabled(m_inputs, m_bindings.addingZoom()) || !event->mimeData()
        || !takesDropAt(event->position()))
        return event->ignore();
    const QPointF stage = viewTransform().inverted().map(event->position());
    const std::optional<CanvasDropTarget::Drop> drop
        = CanvasDropTarget::read(*event->mimeData(), stage, m_geometry.fitted);
    if (!drop)
        return event->ignore();
    event->acceptProposedAction();
    if (!drop->mediaIDs.isEmpty()) {
        if (m_inputs.onDropMediaAtCanvas)
            m_inputs.onDropMediaAtCanvas(drop->mediaIDs, drop->x, drop->y);
    } else if (m_inputs.onDropFilesAtCanvas) {
        m_inputs.onDropFilesAtCanvas(drop->filePaths, drop->x, drop->y);
    }
}

void PreviewPlayer::drawCanvasImage(QPainter& painter) const
{
    // The frame is drawn at the stage's device pixels (its rect's size, rounded) and, when the
    // stage clips, already cut to the canvas frame's rounded corners. It is copied as it is to
    // the nearest whole device pixel, at most half a pixel from its rect: resampling the whole
    // frame by a fraction of a pixel (a bleed or pan that is not whole) blurs it and costs as
    // much as drawing it. Only a stage that scales it otherwise draws it smoothly into its rect.
    const QTransform stage = painter.deviceTransform();
    const QRectF target = stage.mapRect(m_canvasImageRect);
    const bool copies = stage.type() <= QTransform::TxScale && stage.m11() > 0 && stage.m22() > 0
        && std::abs(target.width() - m_canvasImage.width()) < 1
        && std::abs(target.height() - m_canvasImage.height()) < 1;
    painter.save();
    if (copies) {
        painter.setWorldTransform(QTransform());
        const QTransform toDevice = painter.deviceTransform();
        // The painter's own device scale (the screen's ratio) stays: undo it for the copy.
        painter.setWorldTransform(toDevice.inverted());
        // Only the part holding pixels: the clear rest of the band would blend to nothing.
        const QRect part = m_canvasContent.of(m_canvasImage).value_or(m_canvasImage.rect());
        if (!part.isEmpty())
            painter.drawImage(
                QPointF(std::round(target.x()) + part.x(), std::round(target.y()) + part.y()), m_canvasImage, part);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_geometry.clipsContent) {
            QPainterPath frame;
            frame.addRoundedRect(m_geometry.fitted, 2, 2);
            painter.setClipPath(frame, Qt::IntersectClip);
        }
        painter.drawImage(m_canvasImageRect, m_canvasImage);
    }
    painter.restore();
}

void PreviewPlayer::renderElsewhere(const CanvasPictureKey& key, QSize device, const CanvasFraming& framing)
{
    if (m_pendingPictureKey == key)
        return;
    std::optional<FrameRequest> request = m_visual.frameRequest(m_frame, stackParameters(m_frame), device, framing);
    if (!request)
        return;
    request->ghosts = m_ghostPictures;
    m_pendingPictureKey = key;
    ++m_renderCount;
    QThreadPool::globalInstance()->start(
        [request = std::move(*request), key, caches = m_caches, self = QPointer<PreviewPlayer>(this)] {
            const ExportFrameRenderer::FrameCacheScope scope(caches.get());
            QImage picture;
            try {
                picture = FrameRenderer::render(request);
            } catch (const std::exception&) {
                picture = QImage(); // the stage renders again on its next paint
            }
            QMetaObject::invokeMethod(qApp, [self, key, picture = std::move(picture)] {
                if (self)
                    self->pictureRenderedElsewhere(key, picture);
            });
        });
}

void PreviewPlayer::pictureRenderedElsewhere(const CanvasPictureKey& key, const QImage& picture)
{
    if (m_pendingPictureKey != key)
        return; // another one was asked for since
    m_pendingPictureKey.reset();
    // Over the content it was made from or an older one: a newer frame rendered meanwhile stays.
    if (!m_pictureKey || !(m_pictureKey->sameContent(key) || key.frameEpoch > m_pictureKey->frameEpoch))
        return;
    m_canvasImage = picture;
    m_canvasImageRect = key.imageRect;
    m_pictureKey = picture.isNull() ? std::nullopt : std::optional(key);
    update();
}

CanvasPictureKey PreviewPlayer::pictureKey(QSize device, const CanvasFraming& framing, const QRectF& imageRect) const
{
    CanvasPictureKey key;
    key.frameEpoch = m_frameEpoch;
    key.deviceSize = device;
    key.imageRect = imageRect;
    key.clipsToCanvasFrame = framing.clipToCanvasFrame;
    key.bleed = framing.bleed;
    if (m_state.player) {
        const QHash<int, QImage> pictures = m_state.player->currentFrames();
        std::vector<std::pair<int, qint64>> tracks;
        tracks.reserve(size_t(pictures.size()));
        for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
            tracks.emplace_back(picture.key(), picture.value().cacheKey());
        std::sort(tracks.begin(), tracks.end());
        for (const auto& [track, picture] : tracks)
            key.sourcePictures << track << picture;
    }
    key.clockSeconds = m_clock.seconds();
    key.liveCamera = m_bindings.isPlaying() || m_clock.isScrubbing();
    return key;
}

void PreviewPlayer::paintStage(QPainter& painter)
{
    const ExportFrameRenderer::FrameCacheScope caches(m_caches.get());
    const QRectF fitted = m_geometry.fitted;
    const double ratio
        = devicePixelRatioF() * (m_inputs.presentationPreview ? 1.0 : std::max(m_bindings.viewScale(), 0.001));
    const QSize device(
        std::max(1, int(std::lround(fitted.width() * ratio))), std::max(1, int(std::lround(fitted.height() * ratio))));
    const CanvasFraming framing = CanvasFraming::forStage(m_geometry.clipsContent, fitted, m_geometry.bleedMargin,
        viewTransform().inverted().mapRect(QRectF(rect())), ratio);
    const CanvasPictureKey key = pictureKey(device, framing, framing.imageRect(fitted, ratio));
    // While the view zoom or pan moves, the kept picture is drawn scaled; the gesture's end
    // renders it at the reached zoom.
    const bool shown = m_pictureKey && !m_canvasImage.isNull();
    const bool rescaled = shown && m_pictureKey->sameContent(key);
    const bool gesture = m_gestures.isGestureRunning();
    const bool kept = m_pictureKey && (*m_pictureKey == key || (rescaled && gesture));
    const bool settling = std::exchange(m_viewSettling, false);
    // A frame that changed while the view moves (an edit just before, a picture that came in)
    // is rendered off the main thread too, the kept one scaled until it is in; not while
    // playing, where the next frame follows at once.
    const bool elsewhere = shown && (settling || gesture) && (rescaled || !key.liveCamera);
    // Being rendered off the main thread (while the view moves, at any zoom): the kept picture
    // shows until it is in.
    const bool waiting = shown && m_pendingPictureKey
        && (*m_pendingPictureKey == key || (gesture && m_pendingPictureKey->sameContent(key)));
    bool surrounded = false;
    if (!kept && waiting) {
    } else if (!kept && elsewhere) {
        // The gesture's end: the picture at the zoom reached is rendered off the main thread,
        // the scaled one shows until it is in.
        renderElsewhere(key, device, framing);
    } else if (!kept) {
        ++m_renderCount;
        if (std::optional<FrameRequest> request
            = m_visual.frameRequest(m_frame, stackParameters(m_frame), device, framing)) {
            request->ghosts = m_ghostPictures;
            try {
                // The surround is laid while the frame draws on its pool thread.
                FrameRenderer::renderReusing(*request, m_canvasImage, m_canvasContent, [&] {
                    paintSurround(painter);
                    surrounded = true;
                });
            } catch (const std::exception&) {
                m_canvasImage = QImage(); // nothing to show; the surround stays
            }
        } else {
            m_canvasImage = QImage();
        }
        m_canvasImageRect = key.imageRect;
        m_pictureKey = key;
    }
    if (!surrounded)
        paintSurround(painter);
    if (!m_canvasImage.isNull())
        drawCanvasImage(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(fitted, 2, 2);
    if (m_geometry.clipsContent)
        painter.setClipPath(frame, Qt::IntersectClip);
    if (PreviewStatusMessage::isShown(m_inputs, m_state.player != nullptr))
        PreviewStatusMessage::paint(painter, fitted, m_state.isLoadingPlayer,
            PreviewStatusMessage::missingPreviewReason(m_inputs, m_visual.builder().screenRelativePath()),
            m_spinnerPhase);
    painter.restore();
    if (!m_ghostList.isEmpty()) {
        painter.save();
        painter.translate(fitted.topLeft());
        for (const PreviewKeyframeGhosts::Ghost& ghost : m_ghostList)
            PreviewKeyframeGhosts::paintGuide(
                painter, fitted.size(), ghost.keyframe.transform, ghost.label, ghost.opacity);
        painter.restore();
    }
    paintMarquee(painter);
    if (penDrawing()) {
        painter.save();
        painter.translate(fitted.topLeft());
        PreviewPenTool::paintDraft(painter, m_bindings.penDraftPoints(), fitted.size());
        painter.restore();
    }
    if (showsZoomTargetPicker()) {
        painter.save();
        painter.translate(fitted.topLeft());
        m_picker.paint(painter, fitted.size());
        painter.restore();
    }

    // The outline: 1 point inside the frame in the primary label colour at 22 %.
    QColor outline = VelotrineChromeContext::palette().primaryLabel;
    outline.setAlphaF(0.22f);
    m_outline.paint(painter, fitted, outline);

    // The rulers' band (layers hanging over the canvas edge do not show through there), the
    // rulers, the guides and the snap lines.
    if (m_geometry.gutter > 0) {
        painter.save();
        painter.translate(fitted.topLeft());
        m_guides.paint(painter, devicePixelRatioF() * std::max(m_bindings.viewScale(), 0.001));
        painter.restore();
    }
    // The selected groups' outlines and badges and the webcam's outline, under the handles.
    if (!m_inputs.presentationPreview) {
        painter.save();
        painter.translate(fitted.topLeft());
        for (const CanvasLayerView* layer : m_visual.stack().layers()) {
            if (const auto* group = dynamic_cast<const GroupLayerView*>(layer)) {
                if (const std::optional<CanvasGroupOutline> outline = CanvasGroupOutline::make(group->fields()))
                    outline->paint(painter);
            } else if (const auto* camera = dynamic_cast<const CameraPiPView*>(layer)) {
                if (const std::optional<CanvasCameraOutline> outline = CanvasCameraOutline::make(camera->fields()))
                    outline->paint(painter);
            } else if (const auto* text = dynamic_cast<const TextOverlayView*>(layer)) {
                if (text->switches().isSelected && !text->fields().isEditingText)
                    TextPathSlide::paintGuide(painter, text->pathPoints());
            } else if (layer->kind() == CanvasLayerKind::keyDisplay && layer->switches().isSelected) {
                const ExportFrameRenderer::KeyDisplayRow row = static_cast<const KeyDisplayOverlay*>(layer)->row();
                KeyDisplayRowDrag::paintOutline(painter, row.bounds, row.chipRadius);
            }
        }
        painter.restore();
    }
    // The selected layers' chrome, in stack order, above everything it steers.
    m_chromeHost->paint(painter);
    m_textEdit.paint(painter);
}

void PreviewPlayer::paintMarquee(QPainter& painter) const
{
    if (!m_state.marqueeCanvasRect)
        return;
    const QRectF fitted = m_geometry.fitted;
    const QRectF pixels = *m_state.marqueeCanvasRect;
    const double sx = fitted.width() / std::max(m_geometry.canvasPixels.width(), 1.0);
    const double sy = fitted.height() / std::max(m_geometry.canvasPixels.height(), 1.0);
    const QRectF scaled(
        fitted.left() + pixels.x() * sx, fitted.top() + pixels.y() * sy, pixels.width() * sx, pixels.height() * sy);
    QRectF area(0, 0, std::max(scaled.width(), 1.0), std::max(scaled.height(), 1.0));
    area.moveCenter(scaled.center());
    QColor fill = VelotrineChromeContext::palette().controlAccent;
    QColor border = fill;
    fill.setAlphaF(0.12f);
    border.setAlphaF(0.9f);
    painter.save();
    painter.fillRect(area, fill);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5)); // inside the rect
    painter.restore();
}

} // namespace velotrine

#include "moc_PreviewPlayer.cpp"
