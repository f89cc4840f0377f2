#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace velotrine {

// Drags the window of a widget once the pointer, with the left button held, has moved past
// the platform's drag distance, so a plain click moves nothing. On X11 the window follows
// the pointer by its own moves, which every window manager grants: a move handed to the
// window manager cannot take the pointer while the press holds it (a click's release lost to
// it left the panel stuck to the pointer). Wayland lets only the compositor move a window, so
// there the compositor is asked. The bar's background and the rail's handle both use one.
class RecordPanelDragger {
public:
    // Call from mousePressEvent; true when the press may begin a drag.
    bool press(QWidget* widget, QMouseEvent* event);
    // Call from mouseMoveEvent.
    void move(QWidget* widget, QMouseEvent* event);
    // Call from mouseReleaseEvent.
    void release() { m_state = State::idle; }

private:
    enum class State { idle, pressed, dragging };
    State m_state = State::idle;
    QPoint m_pressed; // where the press was, on the screen
    QPoint m_offset; // from the window's frame to that point
};

} // namespace velotrine
