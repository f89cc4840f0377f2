#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

#include <chrono>

namespace velotrine::bench {

// Milliseconds of wall time since `begin`.
inline double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// A left-button mouse event of `type` at `point` in `widget`, with `buttons` held, delivered
// at once.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace velotrine::bench
