#include "Features/Editor/Preview/PreviewStageInput.h"

#include "App/DesignSystem/FastTooltip.h"
#include "Features/Editor/Preview/CanvasDropTarget.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewStageParts.h"
#include "Features/Editor/Preview/PreviewStageTools.h"
#include "Features/EditorSession/EditorSession.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWheelEvent>

namespace velotrine {

PreviewStageInput::PreviewStageInput(PreviewPlayer& stage, PreviewStageParts& parts, PreviewStageTools& tools)
    : m_stage(stage)
    , m_parts(parts)
    , m_tools(tools)
    , m_guidesTooltip(FastTooltip::install(&stage, QString(), 0.5))
{
}

QString PreviewStageInput::guidesTooltipText() const { return m_guidesTooltip ? m_guidesTooltip->text() : QString(); }

bool PreviewStageInput::guidesTakePress(QPointF position) const
{
    return !m_parts.inputs.presentationPreview && m_parts.geometry.gutter > 0
        && m_parts.guides.hitAt(m_stage.canvasLocal(position)).part != CanvasGuidesOverlay::Part::none;
}

bool PreviewStageInput::event(QEvent& event)
{
    // The in-place text editor's keys stand the menu shortcuts and the Delete-clip action down.
    if (event.type() == QEvent::ShortcutOverride && m_parts.textEdit.shortcutOverride(static_cast<QKeyEvent&>(event)))
        return true;
    if (event.type() == QEvent::UngrabMouse || event.type() == QEvent::WindowDeactivate) {
        m_parts.guides.abandon();
        m_parts.chromeHost->end();
        m_tools.abandonPress();
    }
    if (event.type() == QEvent::NativeGesture && !m_parts.inputs.presentationPreview) {
        const auto& gesture = static_cast<const QNativeGestureEvent&>(event);
        if (gesture.gestureType() == Qt::ZoomNativeGesture) {
            m_parts.gestures.pinchChanged(gesture.value());
            return true;
        }
        if (gesture.gestureType() == Qt::EndNativeGesture) {
            m_parts.gestures.pinchEnded();
            return true;
        }
    }
    return false;
}

bool PreviewStageInput::mousePress(QMouseEvent& event)
{
    if (m_parts.inputs.presentationPreview)
        return false;
    if (event.button() == Qt::MiddleButton) {
        m_parts.gestures.panPressed(event.position());
        return true;
    }
    if (m_parts.textEdit.mousePress(event))
        return true;
    // The rulers and the guides' bands lie over everything on the canvas.
    if (m_parts.geometry.gutter > 0
        && m_parts.guides.press(
            m_stage.canvasLocal(event.position()), event.button(), event.globalPosition().toPoint())) {
        if (m_guidesTooltip)
            m_guidesTooltip->setText(QString()); // not over the drag
        return true;
    }
    if (m_tools.press(event))
        return true;
    if (m_parts.chromeHost->press(event))
        return true;
    if (event.button() == Qt::LeftButton && !m_parts.textSlide.isRunning() && beginPathTextSlide(event.position()))
        return true;
    if (event.button() == Qt::LeftButton && !m_parts.keyRowDrag.isRunning() && keyDisplayTakesPress(event.position())
        && beginKeyRowDrag(event.position()))
        return true;
    return false;
}

bool PreviewStageInput::beginPathTextSlide(QPointF position)
{
    const TextOverlayView* text = pathTextAt(position);
    if (!text)
        return false;
    QPointer<PreviewPlayer> stage(&m_stage);
    TextPathSlide::Callbacks callbacks { [live = text->fields().callbacks.onLive, stage](const TimelineClip& clip) {
                                            if (live)
                                                live(clip);
                                            if (stage)
                                                stage->refresh();
                                        },
        text->fields().callbacks.onCommit };
    m_parts.textSlide.begin(
        text->displayClip(), m_stage.canvasLocal(position), m_parts.geometry.fitted.width(), std::move(callbacks));
    return true;
}

bool PreviewStageInput::beginKeyRowDrag(QPointF position)
{
    const KeyDisplayOverlay* keys = keyDisplayLayer();
    const KeyDisplayFields& fields = keys->fields();
    QPointer<PreviewPlayer> stage(&m_stage);
    KeyDisplayRowDrag::Callbacks callbacks { fields.onSelect,
        [live = fields.onLive, stage](const KeyDisplaySettings& settings) {
            if (live)
                live(settings);
            if (stage)
                stage->refresh();
        },
        fields.onCommit };
    m_parts.keyRowDrag.begin(fields.settings, keys->row().bounds, m_parts.geometry.fitted.size(),
        m_stage.canvasLocal(position), std::move(callbacks));
    return true;
}

const TextOverlayView* PreviewStageInput::pathTextAt(QPointF position) const
{
    if (m_parts.inputs.presentationPreview || !m_parts.queries.canvasMoveInteractive())
        return nullptr;
    const QPointF point = m_stage.canvasLocal(position);
    const QList<const CanvasLayerView*> layers = m_parts.visual.stack().layers();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        const auto* text = dynamic_cast<const TextOverlayView*>(*it);
        if (!text || !text->fields().switches.isInteractive)
            continue;
        if (const std::optional<QRectF> hit = text->pathHitRect(); hit && hit->contains(point))
            return text;
    }
    return nullptr;
}

const KeyDisplayOverlay* PreviewStageInput::keyDisplayLayer() const
{
    for (const CanvasLayerView* layer : m_parts.visual.stack().layers()) {
        if (layer->kind() == CanvasLayerKind::keyDisplay)
            return static_cast<const KeyDisplayOverlay*>(layer);
    }
    return nullptr;
}

bool PreviewStageInput::keyDisplayTakesPress(QPointF position) const
{
    if (m_parts.inputs.presentationPreview || !m_parts.queries.canvasSelectInteractive())
        return false;
    const KeyDisplayOverlay* keys = keyDisplayLayer();
    return keys && keys->takesPressAt(m_stage.canvasLocal(position));
}

bool PreviewStageInput::mouseMove(QMouseEvent& event)
{
    if (m_parts.textEdit.mouseMove(event))
        return true;
    const QPointF local = m_stage.canvasLocal(event.position());
    if (m_parts.guides.isTracking()) {
        m_parts.guides.move(local);
        return true;
    }
    if (m_guidesTooltip && !m_parts.inputs.presentationPreview && m_parts.geometry.gutter > 0) {
        const QString text = m_parts.guides.tooltipFor(m_parts.guides.hitAt(local));
        if (m_guidesTooltip->text() != text)
            m_guidesTooltip->setText(text);
    }
    if (m_parts.chromeHost->move(event))
        return true;
    if (m_parts.textSlide.isRunning()) {
        if (event.buttons() & Qt::LeftButton)
            m_parts.textSlide.step(local);
        else
            m_parts.textSlide.end(); // the release went elsewhere
        return true;
    }
    if (m_parts.keyRowDrag.isRunning()) {
        if (event.buttons() & Qt::LeftButton)
            m_parts.keyRowDrag.step(local, m_parts.manipulation.snap);
        else
            m_parts.keyRowDrag.end(); // the release went elsewhere
        return true;
    }
    m_tools.move(event);
    if (!m_parts.inputs.presentationPreview && (event.buttons() & Qt::MiddleButton))
        m_parts.gestures.panMoved(event.position(), event.buttons() == Qt::MiddleButton);
    const bool overCanvas = QRectF(QPointF(0, 0), m_parts.geometry.fitted.size()).contains(local);
    const bool crosshair = overCanvas && !m_parts.inputs.presentationPreview
        && (m_tools.showsZoomTargetPicker() || m_parts.inputs.canvasTool == CanvasEditTool::pen);
    if (crosshair)
        m_stage.setCursor(Qt::CrossCursor);
    else if (m_stage.cursor().shape() == Qt::CrossCursor && !m_parts.chromeHost->hoversPathKnob())
        m_stage.setCursor(Qt::ArrowCursor);
    return false;
}

bool PreviewStageInput::mouseRelease(QMouseEvent& event)
{
    if (m_parts.textEdit.mouseRelease(event))
        return true;
    if (event.button() == Qt::LeftButton && m_parts.guides.isTracking()) {
        m_parts.guides.release(m_stage.canvasLocal(event.position()));
        return true;
    }
    if (m_parts.chromeHost->release(event))
        return true;
    if (event.button() == Qt::LeftButton && m_parts.textSlide.isRunning()) {
        m_parts.textSlide.end();
        return true;
    }
    if (event.button() == Qt::LeftButton && m_parts.keyRowDrag.isRunning()) {
        m_parts.keyRowDrag.end();
        return true;
    }
    if (m_tools.release(event))
        return true;
    if (event.button() == Qt::MiddleButton) {
        m_parts.gestures.panReleased();
        return true;
    }
    return m_tools.releaseZoomTarget(event);
}

bool PreviewStageInput::wheel(QWheelEvent& event)
{
    const bool zoom = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    QPointF pixels(event.pixelDelta());
    QPointF notches = QPointF(event.angleDelta()) / 120.0;
    if ((event.modifiers() & Qt::AltModifier) && notches.y() == 0 && pixels.y() == 0) {
        // Qt turns a wheel turned with Alt sideways.
        pixels = QPointF(0, pixels.x());
        notches = QPointF(0, notches.x());
    }
    return !m_parts.inputs.presentationPreview
        && m_parts.gestures.scrolled(event.position(), QRectF(m_stage.rect()).center(), pixels, notches, zoom);
}

bool PreviewStageInput::takesDropAt(const QPointF& position) const
{
    const double m = m_parts.geometry.bleedMargin;
    const QPointF stage = m_stage.viewTransform().inverted().map(position);
    return m_parts.geometry.fitted.adjusted(-m, -m, m, m).contains(stage);
}

bool PreviewStageInput::acceptsDrops() const
{
    return CanvasDropTarget::isEnabled(m_parts.inputs, m_parts.session.state().addingZoom);
}

void PreviewStageInput::dragEnter(QDragEnterEvent& event)
{
    if (acceptsDrops() && event.mimeData() && CanvasDropTarget::offersDroppable(*event.mimeData()))
        event.acceptProposedAction();
}

void PreviewStageInput::dragMove(QDragMoveEvent& event)
{
    if (acceptsDrops() && takesDropAt(event.position()))
        event.acceptProposedAction();
    else
        event.ignore();
}

void PreviewStageInput::drop(QDropEvent& event)
{
    if (!acceptsDrops() || !event.mimeData() || !takesDropAt(event.position()))
        return event.ignore();
    const QPointF stage = m_stage.viewTransform().inverted().map(event.position());
    const std::optional<CanvasDropTarget::Drop> drop
        = CanvasDropTarget::read(*event.mimeData(), stage, m_parts.geometry.fitted);
    if (!drop)
        return event.ignore();
    event.acceptProposedAction();
    if (!drop->mediaIDs.isEmpty()) {
        if (m_parts.inputs.onDropMediaAtCanvas)
            m_parts.inputs.onDropMediaAtCanvas(drop->mediaIDs, drop->x, drop->y);
    } else if (m_parts.inputs.onDropFilesAtCanvas) {
        m_parts.inputs.onDropFilesAtCanvas(drop->filePaths, drop->x, drop->y);
    }
}

} // namespace velotrine
