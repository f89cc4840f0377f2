#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace velotrine {

// Whether one of an editor's text fields (or its on-canvas text editor) is being edited, so
// that that editor's single-key shortcuts stand down meanwhile. One per editor session: the
// editor attaches it to its windows, and a widget finds the session it belongs to with `of`,
// so typing in one project window never touches another's. `isTyping` is written only on a
// change, so `typingChanged` fires only then. It sits with the design system because the
// system's own text controls report their typing to it. Main thread only.
class EditorTypingSession : public QObject {
    Q_OBJECT

public:
    EditorTypingSession() = default;
    ~EditorTypingSession() override;

    // `root`, its children and the windows parented to them belong to this session from now on.
    void attach(QWidget* root);
    // The session of the nearest attached widget at or above `widget`; none outside every editor.
    static EditorTypingSession* of(const QWidget* widget);
    // setTyping and refresh on the session of `widget`, if it has one.
    static void setTypingOf(const QWidget* widget, bool typing);
    static void refreshOf(const QWidget* widget);
    // Emits endTextEditingRequested on the session of `widget`, if it has one.
    static void requestEndOfTextEditingOf(const QWidget* widget);

    bool isTyping() const { return m_typing; }
    void setTyping(bool typing);
    // Recomputes the flag from the focus widget of the active window: true when it is an
    // editable text input of this session (free-form or not), false without an active window.
    void refresh();

    // The text input a focus widget belongs to: the widget or its nearest parent (below the
    // window) that is a line edit, text edit, plain text edit, spin box or combo box, or whose
    // focus proxy is one (the box around a field); none when there is no such widget.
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
    // A control that takes the focus when clicked (a button, a switch, a slider) and types no
    // text: the editor's hand-back of the focus after a click leaves it there, so the press
    // survives a slow click and the control's own keys (a slider's arrows) reach it.
    static bool isFocusHoldingControl(QWidget* widget);

    // The canvas's in-place text editor: `widget` types free-form text from now until
    // clearInPlaceEditor, and `containsPoint` says whether a global point lies in its box.
    // Each call starts a new edit (inPlaceEditGeneration counts them). `widget` should lie
    // under this session (attach), or isInPlaceEditor does not find it.
    void setInPlaceEditor(QWidget* widget, std::function<bool(QPointF)> containsPoint);
    void clearInPlaceEditor(const QWidget* widget);
    static bool isInPlaceEditor(const QWidget* widget);
    quint64 inPlaceEditGeneration() const { return m_inPlaceGeneration; }

signals:
    void typingChanged(bool typing);
    // This editor's text editing ends (a click outside the text, an inspector header, a stray
    // text field losing the focus to the playback keys): its in-place editor and fields finish.
    void endTextEditingRequested();

private:
    QList<QPointer<QWidget>> m_roots;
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
