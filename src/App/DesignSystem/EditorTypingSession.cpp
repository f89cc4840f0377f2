#include "App/DesignSystem/EditorTypingSession.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QValidator>

namespace velotrine {

namespace {

constexpr const char* kSessionProperty = "velotrineTypingSession";

} // namespace

EditorTypingSession::~EditorTypingSession()
{
    for (const QPointer<QWidget>& root : std::as_const(m_roots)) {
        if (root && of(root) == this)
            root->setProperty(kSessionProperty, QVariant());
    }
}

void EditorTypingSession::attach(QWidget* root)
{
    if (!root)
        return;
    root->setProperty(kSessionProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    m_roots.removeAll(nullptr);
    if (!m_roots.contains(root))
        m_roots.append(root);
}

EditorTypingSession* EditorTypingSession::of(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        const QVariant session = up->property(kSessionProperty);
        if (session.isValid())
            return qobject_cast<EditorTypingSession*>(session.value<QObject*>());
    }
    return nullptr;
}

void EditorTypingSession::setTypingOf(const QWidget* widget, bool typing)
{
    if (EditorTypingSession* session = of(widget))
        session->setTyping(typing);
}

void EditorTypingSession::refreshOf(const QWidget* widget)
{
    if (EditorTypingSession* session = of(widget))
        session->refresh();
}

void EditorTypingSession::requestEndOfTextEditingOf(const QWidget* widget)
{
    if (EditorTypingSession* session = of(widget))
        emit session->endTextEditingRequested();
}

void EditorTypingSession::setTyping(bool typing)
{
    if (m_typing == typing)
        return;
    m_typing = typing;
    emit typingChanged(typing);
}

void EditorTypingSession::refresh()
{
    QWidget* window = QApplication::activeWindow();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    setTyping(focus && of(focus) == this && isEditableTextInput(focus));
}

namespace {

bool isTextInputType(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QComboBox*>(widget);
}

} // namespace

QWidget* EditorTypingSession::textInput(QWidget* widget)
{
    for (QWidget* up = widget; up; up = up->parentWidget()) {
        if (isTextInputType(up))
            return up;
        // A box around a field (a form field's inset) hands its clicks to the field.
        if (QWidget* proxy = up->focusProxy(); proxy && isTextInputType(proxy))
            return proxy;
        if (up->isWindow())
            break;
    }
    return nullptr;
}

void EditorTypingSession::setInPlaceEditor(QWidget* widget, std::function<bool(QPointF)> containsPoint)
{
    m_inPlaceEditor = widget;
    m_inPlaceContains = std::move(containsPoint);
    ++m_inPlaceGeneration;
    setTyping(true);
}

void EditorTypingSession::clearInPlaceEditor(const QWidget* widget)
{
    if (m_inPlaceEditor != widget)
        return;
    m_inPlaceEditor = nullptr;
    m_inPlaceContains = nullptr;
}

bool EditorTypingSession::isInPlaceEditor(const QWidget* widget)
{
    const EditorTypingSession* session = widget ? of(widget) : nullptr;
    return session && session->m_inPlaceEditor == widget;
}

bool EditorTypingSession::isEditableTextInput(QWidget* widget)
{
    if (isInPlaceEditor(widget))
        return true;
    QWidget* input = textInput(widget);
    if (const auto* line = qobject_cast<const QLineEdit*>(input))
        return !line->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(input))
        return !rich->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(input))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(input))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(input))
        return combo->isEditable();
    return false;
}

bool EditorTypingSession::isFocusHoldingControl(QWidget* widget)
{
    if (!widget || !(widget->focusPolicy() & Qt::ClickFocus) || isEditableTextInput(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

bool EditorTypingSession::isFreeformTextEditing(const QWidget* widget)
{
    if (!widget)
        return false;
    if (isInPlaceEditor(widget))
        return true;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    const auto* line = qobject_cast<const QLineEdit*>(widget);
    if (!line || line->isReadOnly())
        return false;
    for (const QWidget* up = line->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up))
            return false;
    }
    const QValidator* validator = line->validator();
    return !qobject_cast<const QIntValidator*>(validator) && !qobject_cast<const QDoubleValidator*>(validator);
}

bool EditorTypingSession::isTextHit(QWidget* widget, std::optional<QPointF> globalPosition)
{
    if (isInPlaceEditor(widget)) {
        const EditorTypingSession* session = of(widget);
        return globalPosition && session->m_inPlaceContains && session->m_inPlaceContains(*globalPosition);
    }
    return textInput(widget) != nullptr;
}

void EditorWindowFocus::activate(QWidget* window)
{
    if (!window)
        return;
    QPointer<QWidget> target(window);
    const auto bringForward = [target] {
        if (!target || !target->isVisible())
            return;
        QWidget* top = target->window();
        if (QApplication::activeWindow() == top)
            return;
        top->activateWindow();
        top->raise();
    };
    if (QThread::currentThread() == qApp->thread())
        bringForward();
    else
        QMetaObject::invokeMethod(qApp, bringForward, Qt::BlockingQueuedConnection);
}

} // namespace velotrine

#include "moc_EditorTypingSession.cpp"
