#include "Features/Recording/RecordBar/RecordPanelDragger.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace velotrine {

namespace {

bool onlyTheCompositorMovesWindows() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

} // namespace

bool RecordPanelDragger::press(QWidget* widget, QMouseEvent* event)
{
    m_state = State::idle;
    if (event->button() != Qt::LeftButton)
        return false;
    m_state = State::pressed;
    m_pressed = event->globalPosition().toPoint();
    m_offset = m_pressed - widget->window()->frameGeometry().topLeft();
    return true;
}

void RecordPanelDragger::move(QWidget* widget, QMouseEvent* event)
{
    if (m_state == State::idle || !(event->buttons() & Qt::LeftButton))
        return;
    QWidget* window = widget->window();
    const QPoint pointer = event->globalPosition().toPoint();
    if (m_state == State::pressed) {
        if ((pointer - m_pressed).manhattanLength() < QApplication::startDragDistance())
            return;
        m_state = State::dragging;
        if (onlyTheCompositorMovesWindows()) {
            // The release goes to the compositor; the next drag starts with a new press.
            m_state = State::idle;
            if (QWindow* handle = window->windowHandle())
                handle->startSystemMove();
            return;
        }
    }
    window->move(pointer - m_offset);
}

} // namespace velotrine
