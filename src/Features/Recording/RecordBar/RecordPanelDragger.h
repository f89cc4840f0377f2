#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace velotrine {

// Drags the window of a widget: by the window manager when it can, else by hand (no window
// manager, as under Xvfb). The bar's background and the rail's handle both use one.
class RecordPanelDragger {
public:
    // Call from mousePressEvent; true when the press started a drag.
    bool press(QWidget* widget, QMouseEvent* event);
    // Call from mouseMoveEvent.
    void move(QWidget* widget, QMouseEvent* event);
    // Call from mouseReleaseEvent.
    void release() { m_manual = false; }

private:
    bool m_manual = false;
    QPoint m_offset;
};

} // namespace velotrine
