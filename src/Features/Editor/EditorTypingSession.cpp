#include "Features/Editor/EditorTypingSession.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

namespace velotrine {

EditorTypingSession& EditorTypingSession::shared()
{
    static EditorTypingSession* session = new EditorTypingSession; // lives until exit
    return *session;
}

void EditorTypingSession::setTyping(bool typing)
{
    if (m_typing == typing)
        return;
    m_typing = typing;
    emit typingChanged(typing);
}

void EditorTypingSession::refresh() { setTyping(isFreeformTextEditing(QApplication::focusWidget())); }

bool EditorTypingSession::isFreeformTextEditing(const QWidget* widget)
{
    if (!widget)
        return false;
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

} // namespace velotrine
