#include "App/DesignSystem/ScrollingPageWheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QScrollBar>

namespace velotrine {

ScrollingPageWheel::ScrollingPageWheel(QAbstractScrollArea* page)
    : QObject(page)
    , m_viewport(page->viewport())
{
}

void ScrollingPageWheel::install(QAbstractScrollArea* page)
{
    if (!page || page->findChild<ScrollingPageWheel*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The viewport: a content widget set later arrives as its child.
    auto* rule = new ScrollingPageWheel(page);
    rule->follow(page->viewport());
}

bool ScrollingPageWheel::isValueControl(const QWidget* widget)
{
    if (qobject_cast<const QAbstractSlider*>(widget))
        return !qobject_cast<const QScrollBar*>(widget);
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

void ScrollingPageWheel::follow(QWidget* widget)
{
    widget->installEventFilter(this);
    refuseWheelFocus(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->installEventFilter(this);
        refuseWheelFocus(child);
    }
}

void ScrollingPageWheel::refuseWheelFocus(QWidget* widget)
{
    if (widget->focusPolicy() == Qt::WheelFocus && isValueControl(widget))
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool ScrollingPageWheel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            follow(static_cast<QWidget*>(child));
        break;
    case QEvent::Polish:
        // A child is added while it is being made, before it is the control it becomes.
        refuseWheelFocus(static_cast<QWidget*>(watched));
        break;
    case QEvent::Wheel: {
        auto* widget = static_cast<QWidget*>(watched);
        if (isValueControl(widget) && !widget->hasFocus() && m_viewport->isAncestorOf(widget)) {
            // Ignored, the event goes on to the parents and reaches the page.
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace velotrine

#include "moc_ScrollingPageWheel.cpp"
