#include "Features/Timeline/Panel/TimelineGestureRouter.h"

#include "Features/Timeline/Panel/TimelinePaintContext.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace velotrine {

bool TimelineGestureRouter::isLostFocus(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

TimelineGestureRouter::TimelineGestureRouter(QWidget& viewport, std::function<TimelinePaintContext()> context)
    : m_viewport(&viewport)
    , m_context(std::move(context))
{
}

void TimelineGestureRouter::addLayer(std::shared_ptr<TimelineViewportLayer> layer)
{
    if (!layer)
        return;
    const int z = layer->z();
    const auto at = std::upper_bound(m_layers.begin(), m_layers.end(), z,
        [](int value, const std::shared_ptr<TimelineViewportLayer>& other) { return value < other->z(); });
    m_layers.insert(at, std::move(layer));
}

void TimelineGestureRouter::paint(QPainter& painter, const TimelinePaintContext& context)
{
    for (const std::shared_ptr<TimelineViewportLayer>& layer : m_layers) {
        painter.save();
        layer->paint(painter, context);
        painter.restore();
    }
}

TimelineHitList TimelineGestureRouter::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context) const
{
    TimelineHitList hits;
    for (auto it = m_layers.crbegin(); it != m_layers.crend(); ++it)
        (*it)->hitTest(pointer, context, hits);
    return hits;
}

TimelinePointer TimelineGestureRouter::pointerOf(
    QPointF pane, QPoint global, Qt::KeyboardModifiers modifiers, int clicks) const
{
    TimelinePointer pointer;
    pointer.pane = pane;
    pointer.global = global;
    pointer.modifiers = modifiers;
    pointer.clickCount = clicks;
    if (m_pressed)
        pointer.translation = pane - m_pressPane;
    return pointer;
}

bool TimelineGestureRouter::handleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool isDouble = event->type() == QEvent::MouseButtonDblClick;
        press(pointerOf(mouse->position(), mouse->globalPosition().toPoint(), mouse->modifiers(), isDouble ? 2 : 1),
            isDouble);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        move(pointerOf(mouse->position(), mouse->globalPosition().toPoint(), mouse->modifiers(), 1), mouse->buttons());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        release(pointerOf(mouse->position(), mouse->globalPosition().toPoint(), mouse->modifiers(), 1));
        return true;
    }
    case QEvent::Leave:
        if (!m_pressed)
            hover(nullptr);
        return false;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_hoverHit && !m_hoverHit->toolTip.isEmpty() && m_hoverHit->paneRect.contains(help->pos())) {
            // Labels and names are the user's text: never read as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(m_hoverHit->toolTip), m_viewport,
                m_hoverHit->paneRect.toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const TimelinePaintContext context = m_context();
        const TimelinePointer pointer = pointerOf(menu->pos(), menu->globalPos(), menu->modifiers(), 1);
        for (const TimelineHit& hit : hitTest(pointer, context))
            if (hit.contextMenu) {
                hit.contextMenu(pointer, menu->globalPos());
                return true;
            }
        return true;
    }
    case QEvent::FocusOut:
        // Only a popup or another window takes the drag away; the editor moving the focus
        // within the window during a press (pausing on a scrub) does not.
        if (isLostFocus(static_cast<QFocusEvent*>(event)->reason()))
            cancel();
        return false;
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        cancel();
        return false;
    case QEvent::KeyPress:
        if (m_pressed && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TimelineGestureRouter::press(const TimelinePointer& pointer, bool isDoubleClick)
{
    if (m_pressed)
        cancel();
    const TimelinePaintContext context = m_context();
    const TimelineHitList hits = hitTest(pointer, context);
    const auto it = std::find_if(hits.cbegin(), hits.cend(), [](const TimelineHit& hit) { return bool(hit.gesture); });
    if (it == hits.cend())
        return;
    std::shared_ptr<TimelineGesture> gesture = it->gesture;
    if (isDoubleClick && gesture->doubleClick(pointer)) {
        m_swallowRelease = true;
        return;
    }
    m_pressed = true;
    m_changed = false;
    m_pressPane = pointer.pane;
    m_gesture = std::move(gesture);
    if (m_gesture->minimumDistance() <= 0) {
        m_changed = true;
        m_gesture->change(pointer);
    }
}

void TimelineGestureRouter::move(const TimelinePointer& pointer, Qt::MouseButtons buttons)
{
    if (!m_pressed) {
        hover(&pointer);
        return;
    }
    if (!(buttons & Qt::LeftButton)) {
        // The release went to a popup or the window manager.
        cancel();
        hover(&pointer);
        return;
    }
    if (!m_changed) {
        if (std::hypot(pointer.translation.x(), pointer.translation.y()) < m_gesture->minimumDistance())
            return;
        m_changed = true;
    }
    // The gesture may end the press (a menu it opens cancels it).
    const std::shared_ptr<TimelineGesture> gesture = m_gesture;
    gesture->change(pointer);
}

void TimelineGestureRouter::release(const TimelinePointer& pointer)
{
    if (std::exchange(m_swallowRelease, false) && !m_pressed)
        return;
    if (!m_pressed)
        return;
    const std::shared_ptr<TimelineGesture> gesture = std::exchange(m_gesture, nullptr);
    const bool changed = m_changed;
    m_pressed = false;
    m_changed = false;
    if (changed)
        gesture->end(pointer);
    else
        gesture->click(pointer);
    hover(&pointer);
}

void TimelineGestureRouter::cancel()
{
    if (!m_pressed)
        return;
    const std::shared_ptr<TimelineGesture> gesture = std::exchange(m_gesture, nullptr);
    m_pressed = false;
    m_changed = false;
    gesture->cancel();
    // The drag's cursor goes with it; the next move hit-tests afresh.
    m_hoverHit.reset();
    if (m_viewport && m_viewport->cursor().shape() != Qt::ArrowCursor)
        m_viewport->setCursor(Qt::ArrowCursor);
}

void TimelineGestureRouter::hover(const TimelinePointer* pointer)
{
    const TimelinePaintContext context = m_context();
    m_hoverHit.reset();
    if (pointer) {
        const TimelineHitList hits = hitTest(*pointer, context);
        if (!hits.isEmpty())
            m_hoverHit = hits.first();
    }
    if (m_viewport) {
        const Qt::CursorShape shape = m_hoverHit ? m_hoverHit->cursor : Qt::ArrowCursor;
        if (m_viewport->cursor().shape() != shape)
            m_viewport->setCursor(shape);
    }
    for (const std::shared_ptr<TimelineViewportLayer>& layer : m_layers)
        layer->hover(pointer, context);
}

} // namespace velotrine
