#include "App/DesignSystem/Inspector/InspectorDragPair.h"

#include <QEvent>
#include <QWidget>

namespace velotrine {

InspectorDragPair::InspectorDragPair(QWidget* control)
    : QObject(control)
{
    watch(control);
}

// No signal from here: the control is half destroyed by now. Its own destructor finishes.
InspectorDragPair::~InspectorDragPair() = default;

void InspectorDragPair::watch(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(this);
}

void InspectorDragPair::begin()
{
    if (m_active)
        return;
    m_active = true;
    emit started();
}

void InspectorDragPair::finish()
{
    if (!m_active)
        return;
    m_active = false;
    emit finished();
}

bool InspectorDragPair::eventFilter(QObject* watched, QEvent* event)
{
    if (m_active) {
        switch (event->type()) {
        case QEvent::UngrabMouse:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            finish();
            break;
        case QEvent::EnabledChange:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->isEnabled())
                finish();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velotrine

#include "moc_InspectorDragPair.cpp"
