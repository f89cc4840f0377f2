#include "Features/Recording/RecordBar/RecordPanelDragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace velotrine {

bool RecordPanelDragger::press(QWidget* widget, QMouseEvent* event)
{
    m_manual = false;
    if (event->button() != Qt::LeftButton)
        return false;
    QWidget* window = widget->window();
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
        return true;
    m_manual = true;
    m_offset = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
    return true;
}

void RecordPanelDragger::move(QWidget* widget, QMouseEvent* event)
{
    if (m_manual && (event->buttons() & Qt::LeftButton))
        widget->window()->move(event->globalPosition().toPoint() - m_offset);
}

} // namespace velotrine
