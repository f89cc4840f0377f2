#pragma once

#include <QPlainTextEdit>

#include <optional>

namespace velotrine {

// The inspectors' multi-line plain-text field. It takes the keyboard focus only from a
// click (never from Tab, an initial focus or being added; such a focus goes back to the
// widget of the window that had it, or to none) and refuses it again once the focus moves
// to another widget or Escape ends the editing. A popup (its own context menu) or another
// window in front does not end the editing: the keys come back to it with the focus. While
// the user types it marks EditorTypingSession as typing and reports each change through
// `textEdited`; ending recomputes the typing flag. Text from outside (setExternalText)
// waits while editing and is applied when the editing ends, unless the user typed after it;
// applied, it keeps the selection, clamped in UTF-16 units. Its height follows the text
// between `minLines` and `maxLines` lines (plus 16), then it scrolls; the maximum wins over
// the minimum. Undo is the field's own, never the project's.
class InspectorClickToFocusTextField : public QPlainTextEdit {
    Q_OBJECT

public:
    InspectorClickToFocusTextField(int minLines = 2, int maxLines = 4, QWidget* parent = nullptr);

    void setExternalText(const QString& text);
    void setLineLimits(int minLines, int maxLines);
    bool isEditing() const { return m_editing; }
    bool allowsFocus() const { return m_allowFocus; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder) { m_placeholder = placeholder; }

    // min(max(min × line + 16, used + 16), max × line + 16), line the font's height.
    static int fittedHeight(qreal lineHeight, qreal usedHeight, int minLines, int maxLines);

signals:
    void textEdited(const QString& text);
    void focusedChanged(bool focused);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyHeight();
    void applyPendingText();
    void endEditing();
    void giveBackRefusedFocus(QWidget* old, QWidget* now);

    int m_minLines;
    int m_maxLines;
    bool m_allowFocus = false;
    bool m_editing = false;
    bool m_settingText = false;
    bool m_refusingFocus = false; // a focus arrived that is to be handed back
    std::optional<QString> m_pendingText;
    QString m_placeholder;
};

} // namespace velotrine
