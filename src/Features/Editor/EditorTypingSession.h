#pragma once

#include <QObject>

class QWidget;

namespace velotrine {

// Whether one of the editor's text fields (or the on-canvas text editor) is being
// edited, so that the editor's single-key shortcuts stand down meanwhile. `isTyping` is
// written only on a change, so `typingChanged` fires only then. Main thread only.
class EditorTypingSession : public QObject {
    Q_OBJECT

public:
    static EditorTypingSession& shared();

    bool isTyping() const { return m_typing; }
    void setTyping(bool typing);
    // Recomputes the flag from the widget that has the keyboard focus now.
    void refresh();

    // True for a widget where keys type free-form text: an editable QPlainTextEdit or
    // QTextEdit, or an editable QLineEdit that is not part of a combo or spin box and has
    // no integer or double validator. False for none and for anything else.
    static bool isFreeformTextEditing(const QWidget* widget);

signals:
    void typingChanged(bool typing);

private:
    EditorTypingSession() = default;

    bool m_typing = false;
};

} // namespace velotrine
