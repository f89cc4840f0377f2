#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace velotrine::test {

// A left-button press, move (button held) or release at `at` in `widget`'s coordinates.
inline void styleMouse(QWidget* widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void styleClick(QWidget* widget, QPointF at)
{
    styleMouse(widget, QEvent::MouseButtonPress, at);
    styleMouse(widget, QEvent::MouseButtonRelease, at);
}

} // namespace velotrine::test
