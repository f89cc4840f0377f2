#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace velotrine {

// Whether one of the editor's text fields (or the on-canvas text editor) is being
// edited, so that the editor's single-key shortcuts stand down meanwhile. `isTyping` is
// written only on a change, so `typingChanged` fires only then. It sits with the design
// system because the system's own text controls report their typing to it. Main thread only.
class EditorTypingSession : public QObject {
    Q_OBJECT

public:
    static EditorTypingSession& shared();

    bool isTyping() const { return m_typing; }
    void setTyping(bool typing);
    // Recomputes the flag from the focus widget of the active window: true when it is an
    // editable text input (free-form or not), false without an active window.
    void refresh();

    // The text input a focus widget belongs to: the widget or its nearest parent (below the
    // window) that is a line edit, text edit, plain text edit, spin box or combo box; none
    // when there is no such widget.
    static QWidget* textInput(QWidget* widget);
    // The text input of `widget` exists and takes typing (not read-only; a combo box only
    // when it is editable).
    static bool isEditableTextInput(QWidget* widget);
    // True for a widget where keys type free-form text: an editable QPlainTextEdit or
    // QTextEdit, or an editable QLineEdit that is not part of a combo or spin box and has
    // no integer or double validator. False for none and for anything else.
    static bool isFreeformTextEditing(const QWidget* widget);
    // Whether a press on `widget` lands in text: the widget or a parent is a text input, or
    // the widget is the in-place editor's and `globalPosition` lies in its box.
    static bool isTextHit(QWidget* widget, std::optional<QPointF> globalPosition = std::nullopt);

    // The canvas's in-place text editor: `widget` types free-form text from now until
    // clearInPlaceEditor, and `containsPoint` says whether a global point lies in its box.
    // Each call starts a new edit (inPlaceEditGeneration counts them).
    void setInPlaceEditor(QWidget* widget, std::function<bool(QPointF)> containsPoint);
    void clearInPlaceEditor(const QWidget* widget);
    static bool isInPlaceEditor(const QWidget* widget);
    quint64 inPlaceEditGeneration() const { return m_inPlaceGeneration; }

signals:
    void typingChanged(bool typing);

private:
    EditorTypingSession() = default;

    bool m_typing = false;
    QPointer<QWidget> m_inPlaceEditor;
    std::function<bool(QPointF)> m_inPlaceContains;
    quint64 m_inPlaceGeneration = 0;
};

// Brings a window to the front as the active window. Any thread: from another thread the
// work runs on the main thread and the call returns after it.
class EditorWindowFocus {
public:
    static void activate(QWidget* window);
};

} // namespace velotrine
