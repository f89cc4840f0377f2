#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace velotrine::bench {

// A left-button mouse event of `type` at `point` in `widget`, with `buttons` held, delivered
// at once.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// A press, move or release of a left-button drag at `point`, stamped `timestamp` (the chrome tells
// drag steps apart by their times).
inline void sendDragMouse(QWidget& widget, QEvent::Type type, QPointF point, quint64 timestamp)
{
    QMouseEvent event(type, point, widget.mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace velotrine::bench
