#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/InstantTooltipPanel.h"
#include "App/DesignSystem/VelotrineCursors.h"
#include "Features/Editor/Preview/Chrome/CanvasChromePainter.h"
#include "Features/Editor/Preview/Chrome/PathPointKnobPainter.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/EditorSession/CanvasEditorBridge.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace velotrine {

namespace {

using Region = CanvasChromeGeometry::Region;
using Corner = CanvasLayerResizeChrome::Corner;
using Edge = CanvasLayerResizeChrome::Edge;

QCursor chromeCursor(const CanvasChromeGeometry::Hit& hit)
{
    switch (hit.region) {
    case Region::rotate:
        return VelotrineCursors::rotate();
    case Region::radius:
        return VelotrineCursors::radius();
    case Region::corner:
        return Corner(hit.index) == Corner::topLeading || Corner(hit.index) == Corner::bottomTrailing
            ? VelotrineCursors::diagonalNWSE()
            : VelotrineCursors::diagonalNESW();
    case Region::edge:
        return Edge(hit.index) == Edge::top || Edge(hit.index) == Edge::bottom ? QCursor(Qt::SizeVerCursor)
                                                                               : QCursor(Qt::SizeHorCursor);
    case Region::none:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace

CanvasChromeHost::CanvasChromeHost(QWidget& stage, CanvasEditorBridge& bridge, std::function<void()> restack,
    std::function<void(const QUuid&)> dropLive)
    : m_stage(stage)
    , m_bridge(bridge)
    , m_restack(std::move(restack))
    , m_dropLive(std::move(dropLive))
    , m_tooltip(FastTooltip::install(&stage, QString(), 0.5))
{
}

void CanvasChromeHost::update(const CanvasLayerStack& stack, const QTransform& canvasToWidget,
    const CanvasManipulationContext& context, bool takesPresses)
{
    m_canvasToWidget = canvasToWidget;
    m_context = context;
    m_takesPresses = takesPresses;
    m_entries.clear();
    bool gestureLayerShown = false;
    std::optional<QUuid> gestureLayerClip;
    for (const CanvasLayerView* layer : stack.layers()) {
        if (!m_gestureIdentity.isEmpty() && layer->identity() == m_gestureIdentity) {
            gestureLayerShown = true;
            gestureLayerClip = layer->clipID();
        }
        if (std::optional<CanvasChromeConfig> config = layer->chromeConfig()) {
            if (layer->identity() == m_gestureIdentity && !gestureLayerClip)
                gestureLayerClip = config->clip.id;
            m_entries.append({ layer->identity(), CanvasChromeGeometry(*config, canvasToWidget) });
        }
    }
    if (m_finishing || !isGestureRunning())
        return;
    if (!gestureLayerShown)
        finish();
    else if (gestureLayerClip && gestureLayerClip != runningClipID())
        revert();
}

std::optional<QUuid> CanvasChromeHost::runningClipID() const
{
    return m_pointDrag.isRunning() ? m_pointDrag.clipID() : m_chrome.clipID();
}

std::optional<std::pair<int, PathPointKnobs::Knob>> CanvasChromeHost::pathKnobAt(QPointF widget) const
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        const CanvasChromeGeometry& geometry = m_entries[i].geometry;
        if (!geometry.showsPathKnobs())
            continue;
        if (const std::optional<PathPointKnobs::Knob> knob = geometry.pathKnobs().hitTest(geometry.local(widget)))
            return std::pair { i, *knob };
    }
    return std::nullopt;
}

std::optional<std::pair<int, CanvasChromeGeometry::Hit>> CanvasChromeHost::hitAt(QPointF widget) const
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        const CanvasChromeGeometry& geometry = m_entries[i].geometry;
        const CanvasChromeGeometry::Hit hit = geometry.hitTest(geometry.local(widget));
        if (hit.region != Region::none)
            return std::pair { i, hit };
    }
    return std::nullopt;
}

QString CanvasChromeHost::tooltipFor(std::optional<Region> region, bool rotateTool)
{
    if (!region)
        return {};
    if (*region == Region::corner || *region == Region::edge)
        return QStringLiteral("Resize · hold ⇧ from center");
    if (rotateTool)
        return QStringLiteral("Drag to rotate · Esc or V to exit · ⇧ snaps 15°");
    if (*region == Region::rotate)
        return QStringLiteral("Drag to rotate · ⇧ snaps 15°");
    return QStringLiteral("Square = resize · circle inside = corners · top handle = rotate");
}

QString CanvasChromeHost::tooltipText() const { return m_tooltip ? m_tooltip->text() : QString(); }

bool CanvasChromeHost::pressPathKnob(const QMouseEvent& event, int entry, const PathPointKnobs::Knob& knob)
{
    CanvasChromeConfig config = m_entries[entry].geometry.config();
    config.onLive = [live = config.onLive, restack = m_restack](const TimelineClip& clip) {
        if (live)
            live(clip);
        if (restack)
            restack();
    };
    if (!m_pointDrag.begin(config, knob, m_canvasToWidget.inverted().map(event.position())))
        return false;
    m_gestureIdentity = m_entries[entry].identity;
    if (InstantTooltipPanel* panel = InstantTooltipPanel::existing())
        panel->hide();
    m_bridge.beginPointerCapture(&event);
    m_captured = true;
    m_stage.setCursor(Qt::CrossCursor);
    m_cursorSet = true;
    // The press selects the point (the layer is selected: only then are its knobs shown); the
    // refresh that follows shows it and keeps the drag, since its layer stays.
    if (config.onSelectPathPoint)
        config.onSelectPathPoint(knob.index);
    if (m_restack)
        m_restack();
    return true;
}

bool CanvasChromeHost::press(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !m_takesPresses || isGestureRunning())
        return false;
    if (const auto knob = pathKnobAt(event.position()))
        return pressPathKnob(event, knob->first, knob->second);
    const auto hit = hitAt(event.position());
    if (!hit)
        return false;
    const Entry& entry = m_entries[hit->first];
    const CanvasChromeGeometry& geometry = entry.geometry;
    CanvasChromeConfig config = geometry.config();
    if ((hit->second.region == Region::rotate || hit->second.region == Region::radius)
        && m_bridge.shouldSkipLayerSelect(event))
        return false;
    // Each live step shows at once.
    config.onLive = [live = config.onLive, restack = m_restack](const TimelineClip& clip) {
        if (live)
            live(clip);
        if (restack)
            restack();
    };
    const QPointF point = event.position();
    bool began = false;
    switch (hit->second.region) {
    case Region::corner:
        began = m_chrome.beginResize(config, Corner(hit->second.index), point, m_context.viewScale);
        break;
    case Region::edge:
        began = m_chrome.beginEdgeResize(config, Edge(hit->second.index), point, m_context.viewScale);
        break;
    case Region::rotate:
        began = m_chrome.beginRotate(
            config, geometry.localToWidget().map(QPointF(geometry.boxWidth() / 2, geometry.boxHeight() / 2)), point);
        break;
    case Region::radius:
        began = m_chrome.beginRadius(config, hit->second.index, point, m_context.viewScale);
        break;
    case Region::none:
        break;
    }
    if (!began)
        return false;
    m_gestureIdentity = entry.identity;
    // A tooltip shown before the press would stay behind while the layer moves away.
    if (InstantTooltipPanel* panel = InstantTooltipPanel::existing())
        panel->hide();
    m_bridge.beginPointerCapture(&event);
    m_captured = true;
    m_stage.setCursor(chromeCursor(hit->second));
    m_cursorSet = true;
    return true;
}

bool CanvasChromeHost::move(const QMouseEvent& event)
{
    if (m_pointDrag.isRunning()) {
        // Alt as it is now: pressed mid-drag, it counts from this step.
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers() | event.modifiers();
        m_pointDrag.step(m_canvasToWidget.inverted().map(event.position()), modifiers & Qt::AltModifier);
        return true;
    }
    if (!m_chrome.isRunning()) {
        if (!(event.buttons() & Qt::LeftButton))
            hover(event.position());
        return false;
    }
    const QPointF point = event.position();
    switch (m_chrome.dragKind()) {
    case CanvasLayerResizeChrome::DragKind::resizeCorner:
    case CanvasLayerResizeChrome::DragKind::resizeEdge:
        // The modifiers as they are now: a Shift or Alt pressed mid-drag counts from this step.
        m_chrome.resizeStep(point, m_context.snap, QGuiApplication::keyboardModifiers());
        break;
    case CanvasLayerResizeChrome::DragKind::rotate:
        m_chrome.rotatePointerStep(point, event.modifiers() & Qt::ShiftModifier);
        break;
    case CanvasLayerResizeChrome::DragKind::radius:
        m_chrome.radiusStep(point);
        break;
    case CanvasLayerResizeChrome::DragKind::none:
        break;
    }
    return true;
}

bool CanvasChromeHost::release(const QMouseEvent& event)
{
    if (!isGestureRunning() || event.button() != Qt::LeftButton)
        return false;
    finish();
    hover(event.position());
    return true;
}

void CanvasChromeHost::end()
{
    if (isGestureRunning() && !m_finishing)
        finish();
}

void CanvasChromeHost::finish()
{
    m_finishing = true;
    const bool rotate = m_chrome.dragKind() == CanvasLayerResizeChrome::DragKind::rotate;
    const bool captured = std::exchange(m_captured, false);
    m_gestureIdentity.clear();
    if (rotate) {
        m_chrome.flushPendingRotation();
        if (m_context.rotateAutoEngage && m_context.rotateAutoEngage->onDragEnd)
            m_context.rotateAutoEngage->onDragEnd();
    }
    m_chrome.end();
    m_pointDrag.end();
    if (captured)
        m_bridge.endPointerCapture();
    if (rotate) {
        m_rotateHover = true; // reported as left, also when the pointer stays
        setRotateHover(false);
    }
    m_stage.setCursor(Qt::ArrowCursor);
    m_finishing = false;
    if (m_restack)
        m_restack();
}

void CanvasChromeHost::revert()
{
    m_finishing = true;
    const bool captured = std::exchange(m_captured, false);
    m_gestureIdentity.clear();
    if (const std::optional<QUuid> id = m_chrome.revert(); id && m_dropLive)
        m_dropLive(*id);
    if (const std::optional<QUuid> id = m_pointDrag.revert(); id && m_dropLive)
        m_dropLive(*id);
    if (captured)
        m_bridge.endPointerCapture();
    m_stage.setCursor(Qt::ArrowCursor);
    m_finishing = false;
    if (m_restack)
        m_restack();
}

void CanvasChromeHost::setRotateHover(bool hovering)
{
    if (hovering == m_rotateHover)
        return;
    m_rotateHover = hovering;
    if (m_context.rotateAutoEngage && m_context.rotateAutoEngage->onHover)
        m_context.rotateAutoEngage->onHover(hovering);
}

void CanvasChromeHost::hover(QPointF widget)
{
    const auto knob = m_takesPresses ? pathKnobAt(widget) : std::nullopt;
    m_pathKnobHover = knob.has_value();
    if (knob) {
        const QString text = m_entries[knob->first].geometry.pathKnobs().tooltip(knob->second);
        if (m_tooltip && m_tooltip->text() != text)
            m_tooltip->setText(text);
        m_stage.setCursor(Qt::CrossCursor);
        m_cursorSet = true;
        setRotateHover(false);
        return;
    }
    const auto hit = m_takesPresses ? hitAt(widget) : std::nullopt;
    std::optional<Region> region;
    bool rotateTool = false;
    if (hit) {
        region = hit->second.region;
        rotateTool = m_entries[hit->first].geometry.config().rotateToolActive;
    } else {
        // Over a chrome's frame but on none of its controls: the chrome's own tooltip.
        for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
            const CanvasChromeGeometry& geometry = m_entries[i].geometry;
            const QPointF local = geometry.local(widget);
            const double pad = CanvasChromeGeometry::kPad;
            if (QRectF(-pad, -pad, geometry.boxWidth() + 2 * pad, geometry.boxHeight() + 2 * pad).contains(local)) {
                region = Region::none;
                rotateTool = geometry.config().rotateToolActive;
                break;
            }
        }
    }
    const QString text = tooltipFor(region, rotateTool);
    if (m_tooltip && m_tooltip->text() != text)
        m_tooltip->setText(text);
    if (hit) {
        m_stage.setCursor(chromeCursor(hit->second));
        m_cursorSet = true;
    } else if (m_cursorSet) {
        m_stage.setCursor(Qt::ArrowCursor);
        m_cursorSet = false;
    }
    setRotateHover(hit && hit->second.region == Region::rotate);
}

void CanvasChromeHost::paint(QPainter& painter) const
{
    for (const Entry& entry : m_entries) {
        CanvasChromePainter::paint(painter, entry.geometry);
        PathPointKnobPainter::paint(painter, entry.geometry);
    }
}

} // namespace velotrine
