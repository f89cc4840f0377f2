#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace velotrine::test {

// A wheel turn over the middle of `widget` as the window system delivers it: spontaneous
// (sendEvent would make it not), so Qt gives the focus by the wheel and hands the event on to
// the parents of a widget that ignores it.
inline void turnWheelOver(QWidget* widget, int angle)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

} // namespace velotrine::test
