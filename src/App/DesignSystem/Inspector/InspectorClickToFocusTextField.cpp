#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace velotrine {

InspectorClickToFocusTextField::InspectorClickToFocusTextField(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_minLines(minLines)
    , m_maxLines(maxLines)
{
    setFocusPolicy(Qt::ClickFocus);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(4);
    setViewportMargins(0, 2, 0, 2);
    const auto applyPalette = [this] {
        QPalette palette = this->palette();
        QColor base = palette.color(QPalette::Base);
        base.setAlphaF(0.35f);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
        setPalette(palette);
    };
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, applyPalette);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        applyHeight();
        if (m_settingText)
            return;
        // The user's keystroke is newer than a value that waited for the editing to end.
        m_pendingText.reset();
        EditorTypingSession::setTypingOf(this, true);
        emit textEdited(toPlainText());
    });
    connect(qApp, &QApplication::focusChanged, this, &InspectorClickToFocusTextField::giveBackRefusedFocus);
    applyHeight();
}

void InspectorClickToFocusTextField::giveBackRefusedFocus(QWidget* old, QWidget* now)
{
    if (now != this || !m_refusingFocus)
        return;
    m_refusingFocus = false;
    // Back to where it was in this window; from another window or from nowhere, to nowhere.
    if (old && old != this && old->window() == window() && old->isVisible() && old->isEnabled()
        && old->focusPolicy() != Qt::NoFocus)
        old->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

int InspectorClickToFocusTextField::fittedHeight(qreal lineHeight, qreal usedHeight, int minLines, int maxLines)
{
    const qreal minimum = minLines * lineHeight + 16;
    const qreal maximum = maxLines * lineHeight + 16;
    return int(std::ceil(std::min(std::max(minimum, usedHeight + 16), maximum)));
}

void InspectorClickToFocusTextField::setLineLimits(int minLines, int maxLines)
{
    m_minLines = minLines;
    m_maxLines = maxLines;
    applyHeight();
}

void InspectorClickToFocusTextField::applyHeight()
{
    const QFontMetricsF metrics(font());
    const qreal line = metrics.height();
    // The plain-text layout lays out lazily, so its line count lags a new width: measure the
    // wrapped text at the width the lines get.
    const qreal textWidth = viewport()->width() - 2 * document()->documentMargin();
    qreal used = document()->size().height() * line;
    if (textWidth > 0) {
        const QString text = toPlainText();
        used = text.isEmpty() ? line
                              : metrics.boundingRect(QRectF(0, 0, textWidth, 1e9), Qt::TextWordWrap, text).height();
    }
    setFixedHeight(fittedHeight(line, used, m_minLines, m_maxLines));
}

void InspectorClickToFocusTextField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        applyHeight();
}

void InspectorClickToFocusTextField::setExternalText(const QString& text)
{
    if (text == toPlainText()) {
        m_pendingText.reset();
        return;
    }
    if (m_editing || hasFocus()) {
        m_pendingText = text; // applied once editing ends
        return;
    }
    const QTextCursor old = textCursor();
    const int anchor = old.anchor();
    const int position = old.position();
    m_settingText = true;
    // Replacing through a cursor keeps the outside change out of the field's own undo.
    setPlainText(text);
    m_settingText = false;
    const int length = int(text.size());
    QTextCursor cursor(document());
    const int start = std::min(std::min(anchor, position), length);
    const int end = std::min(std::max(anchor, position), length);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    applyHeight();
}

void InspectorClickToFocusTextField::applyPendingText()
{
    if (!m_pendingText)
        return;
    const QString text = *m_pendingText;
    m_pendingText.reset();
    setExternalText(text);
}

void InspectorClickToFocusTextField::mousePressEvent(QMouseEvent* event)
{
    m_allowFocus = true;
    EditorTypingSession::setTypingOf(this, true);
    setFocus(Qt::MouseFocusReason);
    QPlainTextEdit::mousePressEvent(event); // places the caret at the click
}

bool InspectorClickToFocusTextField::event(QEvent* event)
{
    // Refuse focus that does not come from a click while not armed. The focus is handed back
    // once Qt has finished moving it here (QApplication::focusChanged follows this event).
    if (event->type() == QEvent::FocusIn && !m_allowFocus) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason) {
            m_refusingFocus = true;
            return true;
        }
        m_allowFocus = true;
    }
    if (event->type() == QEvent::FocusOut && m_refusingFocus) {
        m_refusingFocus = false; // gone again before it was handed back: there was no editing
        return true;
    }
    return QPlainTextEdit::event(event);
}

void InspectorClickToFocusTextField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason) {
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
    }
    m_editing = true;
    EditorTypingSession::setTypingOf(this, true);
    emit focusedChanged(true);
}

void InspectorClickToFocusTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup (the field's own context menu) or another window in front takes the keys only
    // for a while: the field stays the one that edits, and gets them back with the focus.
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) && window()->isVisible())
        return;
    endEditing();
}

void InspectorClickToFocusTextField::hideEvent(QHideEvent* event)
{
    QPlainTextEdit::hideEvent(event);
    // Hidden while its window was in the back: no focus-out tells it the editing is over.
    if (!hasFocus())
        endEditing();
}

void InspectorClickToFocusTextField::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_allowFocus = false;
    emit focusedChanged(false);
    EditorTypingSession::refreshOf(this);
    applyPendingText();
}

void InspectorClickToFocusTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        clearFocus();
        endEditing();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace velotrine

#include "moc_InspectorClickToFocusTextField.cpp"
