#pragma once

#include "Features/Timeline/Panel/TimelineGesture.h"
#include "Features/Timeline/Panel/TimelineViewportLayer.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QEvent;
class QPainter;

namespace velotrine {

struct TimelinePaintContext;

// Owns the lane viewport's layers and turns the viewport's events into their gestures: a hover
// hit-tests and sets the cursor and tooltip, a press keeps the first hit with a gesture until
// the release (also outside the viewport), a context click runs the first hit's menu, and a
// lost drag (an ungrab, the focus or the window gone, Escape, a move with the button already
// up) cancels the gesture once with no end. Main thread.
class TimelineGestureRouter {
public:
    // `context` builds the paint context of the current scroll values.
    TimelineGestureRouter(QWidget& viewport, std::function<TimelinePaintContext()> context);

    // Kept in ascending z; a layer of equal z goes after those already there.
    void addLayer(std::shared_ptr<TimelineViewportLayer> layer);
    const QList<std::shared_ptr<TimelineViewportLayer>>& layers() const { return m_layers; }

    // Every layer in ascending z.
    void paint(QPainter& painter, const TimelinePaintContext& context);
    // Every hit under the pointer, from the highest layer down, each layer front to back.
    TimelineHitList hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context) const;

    // The viewport's mouse, hover, tooltip and context-menu events; true when taken.
    bool handleEvent(QEvent* event);
    // Ends the gesture in progress without its end; nothing when none runs.
    void cancel();
    bool isPressed() const { return m_pressed; }
    // Whether losing the focus for `reason` loses the drag.
    static bool isLostFocus(Qt::FocusReason reason);

private:
    TimelinePointer pointerOf(QPointF pane, QPoint global, Qt::KeyboardModifiers modifiers, int clicks) const;
    void press(const TimelinePointer& pointer, bool isDoubleClick);
    void move(const TimelinePointer& pointer, Qt::MouseButtons buttons);
    void release(const TimelinePointer& pointer);
    void hover(const TimelinePointer* pointer);

    QPointer<QWidget> m_viewport;
    std::function<TimelinePaintContext()> m_context;
    QList<std::shared_ptr<TimelineViewportLayer>> m_layers;

    bool m_pressed = false;
    bool m_changed = false;
    // The double click taken by its gesture: the following release belongs to nobody.
    bool m_swallowRelease = false;
    QPointF m_pressPane;
    std::shared_ptr<TimelineGesture> m_gesture;
    std::optional<TimelineHit> m_hoverHit;
};

} // namespace velotrine
