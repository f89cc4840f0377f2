#include "Features/Editor/Shell/EditorHotkeyFilter.h"

#include "Features/Editor/Shell/EditorController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velotrine {

EditorHotkeyFilter::EditorHotkeyFilter(EditorController& controller, QWidget* view)
    : QObject(view)
    , m_controller(controller)
    , m_view(view)
{
    qApp->installEventFilter(this);
}

EditorHotkeyFilter::~EditorHotkeyFilter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EditorHotkeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // The same press reaches each parent of its first receiver in turn.
    if (event == m_lastEvent && m_lastReceiver && receiver != m_lastReceiver && receiver->isAncestorOf(m_lastReceiver))
        return false;
    m_lastEvent = event;
    m_lastReceiver = receiver;
    return handle(receiver, *static_cast<QKeyEvent*>(event));
}

bool EditorHotkeyFilter::handle(QWidget* receiver, const QKeyEvent& event)
{
    if (!m_view || event.isAutoRepeat() || !receiver || receiver->window() != m_view->window())
        return false;
    if (QApplication::activeModalWidget())
        return false;
    const Qt::KeyboardModifiers modifiers
        = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool typing = !m_controller.editorShortcutsActive();
    if (modifiers == Qt::ControlModifier) {
        if (typing)
            return false;
        switch (event.key()) {
        case Qt::Key_C:
            m_controller.hotkeyCopy();
            return true;
        case Qt::Key_V:
            m_controller.hotkeyPaste();
            return true;
        case Qt::Key_D:
            m_controller.hotkeyDuplicate();
            return true;
        default:
            return false;
        }
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_K:
        if (typing)
            return false;
        if (QWidget* focus = QApplication::focusWidget(); focus && focus != m_view)
            focus->clearFocus();
        emit m_controller.focusRequested();
        if (event.key() == Qt::Key_Space)
            m_controller.hotkeyToggle();
        else
            m_controller.hotkeyStop();
        return true;
    case Qt::Key_Escape:
        if (typing) {
            // Leaves the text field; the editor takes the keys again.
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            emit m_controller.focusRequested();
            return true;
        }
        return m_controller.handleKey({ event.key(), event.modifiers(), false });
    default:
        return false;
    }
}

} // namespace velotrine
