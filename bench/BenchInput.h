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

} // namespace velotrine::bench
