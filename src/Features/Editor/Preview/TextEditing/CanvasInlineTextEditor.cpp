#include "Features/Editor/Preview/TextEditing/CanvasInlineTextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace velotrine {

namespace {

// Moves and selections by key, each with the position it leads to.
enum class InlineMove {
    none,
    nextChar,
    previousChar,
    nextWord,
    previousWord,
    lineStart,
    lineEnd,
    documentStart,
    documentEnd,
    nextLine,
    previousLine
};

struct InlineMoveKey {
    QKeySequence::StandardKey key;
    InlineMove move;
    bool extend;
};

constexpr InlineMoveKey kInlineMoveKeys[] = {
    { QKeySequence::MoveToNextChar, InlineMove::nextChar, false },
    { QKeySequence::MoveToPreviousChar, InlineMove::previousChar, false },
    { QKeySequence::MoveToNextWord, InlineMove::nextWord, false },
    { QKeySequence::MoveToPreviousWord, InlineMove::previousWord, false },
    { QKeySequence::MoveToStartOfLine, InlineMove::lineStart, false },
    { QKeySequence::MoveToEndOfLine, InlineMove::lineEnd, false },
    { QKeySequence::MoveToStartOfBlock, InlineMove::lineStart, false },
    { QKeySequence::MoveToEndOfBlock, InlineMove::lineEnd, false },
    { QKeySequence::MoveToStartOfDocument, InlineMove::documentStart, false },
    { QKeySequence::MoveToEndOfDocument, InlineMove::documentEnd, false },
    { QKeySequence::MoveToNextLine, InlineMove::nextLine, false },
    { QKeySequence::MoveToPreviousLine, InlineMove::previousLine, false },
    { QKeySequence::SelectNextChar, InlineMove::nextChar, true },
    { QKeySequence::SelectPreviousChar, InlineMove::previousChar, true },
    { QKeySequence::SelectNextWord, InlineMove::nextWord, true },
    { QKeySequence::SelectPreviousWord, InlineMove::previousWord, true },
    { QKeySequence::SelectStartOfLine, InlineMove::lineStart, true },
    { QKeySequence::SelectEndOfLine, InlineMove::lineEnd, true },
    { QKeySequence::SelectStartOfBlock, InlineMove::lineStart, true },
    { QKeySequence::SelectEndOfBlock, InlineMove::lineEnd, true },
    { QKeySequence::SelectStartOfDocument, InlineMove::documentStart, true },
    { QKeySequence::SelectEndOfDocument, InlineMove::documentEnd, true },
    { QKeySequence::SelectNextLine, InlineMove::nextLine, true },
    { QKeySequence::SelectPreviousLine, InlineMove::previousLine, true },
};

constexpr QKeySequence::StandardKey kInlineCommandKeys[] = { QKeySequence::SelectAll, QKeySequence::Copy,
    QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Delete,
    QKeySequence::Backspace, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord };

bool isPrintableTyping(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint() && c != u'\t' && !c.isSurrogate())
            return false;
    return true;
}

} // namespace

bool CanvasInlineTextEditor::Look::operator==(const Look& other) const
{
    const AttributedText& a = text;
    const AttributedText& b = other.text;
    return box == other.box && textRect == other.textRect && vertical == other.vertical && a.font == b.font
        && a.alignment == b.alignment && a.lineHeightMultiple == b.lineHeightMultiple
        && a.paragraphSpacing == b.paragraphSpacing && a.kerning == b.kerning && a.foreground == b.foreground;
}

CanvasInlineTextEditor::CanvasInlineTextEditor(QString text, Look look)
    : m_initial(text)
    , m_draft(std::move(text))
    , m_caret(m_draft.size())
    , m_anchor(m_draft.size())
    , m_look(std::move(look))
{
}

QString CanvasInlineTextEditor::selectedText() const
{
    return m_draft.mid(selectionStart(), selectionEnd() - selectionStart());
}

void CanvasInlineTextEditor::setLook(Look look)
{
    if (look == m_look)
        return;
    m_look = std::move(look);
    changed();
}

const TextBoxLayout& CanvasInlineTextEditor::layout() const
{
    if (m_layout)
        return *m_layout;
    AttributedText shown = m_look.text;
    shown.text = m_draft.left(m_caret) + m_preedit.text + m_draft.mid(m_caret);
    shown.runs.clear();
    shown.stroked = false;
    shown.shadow.reset();
    // Every line shows while typing, and a block taller than the box starts at its top.
    TextBoxLayout::Options options;
    options.overflow = TextBoxLayout::Overflow::fromTop;
    QRectF rect = m_look.textRect;
    rect.setWidth(std::max(rect.width(), 2.0));
    rect.setHeight(std::max(rect.height(), 2.0));
    m_layout = TextBoxLayout::make(shown, rect, m_look.vertical, options, true);
    ++m_layoutCount;
    return *m_layout;
}

bool CanvasInlineTextEditor::showsOnlyPart() const
{
    return layout().frame->text().text.size() < m_draft.size() + m_preedit.text.size();
}

const QList<QGlyphRun>& CanvasInlineTextEditor::glyphRuns() const
{
    const TextBoxLayout& shown = layout();
    if (!m_glyphRuns) {
        QList<QGlyphRun> runs = shown.frame->glyphRuns();
        for (QGlyphRun& run : runs) {
            QList<QPointF> positions = run.positions();
            QRectF reach; // the glyphs' origins
            for (QPointF& position : positions) {
                position += shown.origin;
                reach |= QRectF(position, QSizeF(0.001, 0.001));
            }
            run.setPositions(positions);
            // Within a font size of their origins on every side, for the paints that skip the
            // runs they do not expose.
            const double em = std::max(run.rawFont().pixelSize(), 1.0);
            run.setBoundingRect(reach.adjusted(-em, -em, em, em));
        }
        m_glyphRuns = std::move(runs);
    }
    return *m_glyphRuns;
}

qsizetype CanvasInlineTextEditor::shownPosition(qsizetype draftPosition) const
{
    return draftPosition < m_caret ? draftPosition : draftPosition + m_preedit.text.size();
}

qsizetype CanvasInlineTextEditor::draftPosition(qsizetype shown) const
{
    if (shown <= m_caret)
        return shown;
    return std::max(m_caret, shown - m_preedit.text.size());
}

QRectF CanvasInlineTextEditor::caretRect(double width) const
{
    const qsizetype shown = m_caret + (m_preedit.text.isEmpty() ? 0 : m_preedit.cursor);
    return frame().caretRect(shown, width).translated(layout().origin);
}

QList<QRectF> CanvasInlineTextEditor::rangeRects(qsizetype from, qsizetype to, bool underline) const
{
    QList<QRectF> rects;
    const TextFrame& shown = frame();
    const QPointF origin = layout().origin;
    for (const TextFrame::Line& line : shown.lines()) {
        const qsizetype start = std::max(from, line.start);
        const qsizetype end = std::min(to, line.start + line.length);
        if (end <= start)
            continue;
        const double x0 = shown.offsetOf(line, start);
        const double x1 = shown.offsetOf(line, end);
        const double left = line.origin.x() + std::min(x0, x1);
        if (underline) {
            const double thickness = shown.underlineThickness();
            rects.append(QRectF(left, line.origin.y() + shown.underlineOffset(), std::abs(x1 - x0), thickness)
                             .translated(origin));
        } else {
            rects.append(QRectF(left, line.origin.y() - line.ascent, std::abs(x1 - x0), line.ascent + line.descent)
                             .translated(origin));
        }
    }
    return rects;
}

QList<QRectF> CanvasInlineTextEditor::selectionRects() const
{
    if (!hasSelection())
        return {};
    return rangeRects(shownPosition(selectionStart()), shownPosition(selectionEnd()), false);
}

QList<QRectF> CanvasInlineTextEditor::preeditUnderlines() const
{
    if (m_preedit.text.isEmpty())
        return {};
    return rangeRects(m_caret, m_caret + m_preedit.text.size(), true);
}

CanvasInlineTextEditor::Ink CanvasInlineTextEditor::ink(double caretWidth) const
{
    Ink ink;
    const TextBoxLayout& shown = layout();
    const QString& text = shown.frame->text().text;
    for (const TextFrame::Line& line : shown.frame->lines()) {
        const QPointF origin = line.origin + shown.origin;
        // Accents, tails and italics reach past the line's metrics and its width.
        const double reach = (line.ascent + line.descent) / 2;
        const double left = std::min(0.0, origin.x() - reach);
        const double right = std::max(m_look.box.width(), origin.x() + line.width + reach);
        ink.rows.append({ text.mid(line.start, line.length), origin,
            QRectF(left, origin.y() - line.ascent - reach, right - left, line.ascent + line.descent + 2 * reach) });
    }
    ink.marks = selectionRects() + preeditUnderlines();
    ink.caret = caretRect(caretWidth);
    return ink;
}

QRectF CanvasInlineTextEditor::changedArea(const Ink& before, const Ink& after)
{
    QRectF area = before.caret | after.caret;
    const qsizetype rows = std::max(before.rows.size(), after.rows.size());
    for (qsizetype i = 0; i < rows; ++i) {
        const Ink::Row* was = i < before.rows.size() ? &before.rows[i] : nullptr;
        const Ink::Row* is = i < after.rows.size() ? &after.rows[i] : nullptr;
        if (was && is && *was == *is)
            continue;
        if (was)
            area |= was->band;
        if (is)
            area |= is->band;
    }
    if (before.marks != after.marks) {
        for (const QRectF& mark : before.marks + after.marks)
            area |= mark;
    }
    return area;
}

void CanvasInlineTextEditor::changed()
{
    m_layout.reset();
    m_glyphRuns.reset();
}

void CanvasInlineTextEditor::remember(EditKind kind, const QString& inserted)
{
    const bool coalesces = kind != EditKind::other && kind == m_lastEdit
        && !(kind == EditKind::typing && !inserted.isEmpty() && inserted.front().isSpace());
    if (!coalesces)
        m_undo.append({ m_draft, m_caret, m_anchor });
    m_redo.clear();
    m_lastEdit = kind;
}

void CanvasInlineTextEditor::replaceSelection(const QString& text, EditKind kind)
{
    if (text.isEmpty() && !hasSelection())
        return;
    remember(hasSelection() ? EditKind::other : kind, text);
    const qsizetype from = selectionStart();
    m_draft.replace(from, selectionEnd() - from, text);
    m_caret = m_anchor = from + text.size();
    m_goalX.reset();
    changed();
}

void CanvasInlineTextEditor::removeRange(qsizetype from, qsizetype to, EditKind kind)
{
    from = std::clamp<qsizetype>(from, 0, m_draft.size());
    to = std::clamp<qsizetype>(to, 0, m_draft.size());
    if (from == to)
        return;
    if (from > to)
        std::swap(from, to);
    remember(kind, {});
    m_draft.remove(from, to - from);
    m_caret = m_anchor = from;
    m_goalX.reset();
    changed();
}

void CanvasInlineTextEditor::moveTo(qsizetype position, bool extend)
{
    m_caret = std::clamp<qsizetype>(position, 0, m_draft.size());
    if (!extend)
        m_anchor = m_caret;
    m_lastEdit = EditKind::other;
}

void CanvasInlineTextEditor::insert(const QString& text)
{
    commitPreedit();
    replaceSelection(text, EditKind::typing);
}

void CanvasInlineTextEditor::selectAll()
{
    commitPreedit();
    m_anchor = 0;
    m_caret = m_draft.size();
    m_lastEdit = EditKind::other;
}

bool CanvasInlineTextEditor::undo()
{
    commitPreedit();
    if (m_undo.isEmpty())
        return false;
    m_redo.append({ m_draft, m_caret, m_anchor });
    const Snapshot back = m_undo.takeLast();
    m_draft = back.text;
    m_caret = back.caret;
    m_anchor = back.anchor;
    m_lastEdit = EditKind::other;
    changed();
    return true;
}

bool CanvasInlineTextEditor::redo()
{
    if (m_redo.isEmpty())
        return false;
    m_undo.append({ m_draft, m_caret, m_anchor });
    const Snapshot forward = m_redo.takeLast();
    m_draft = forward.text;
    m_caret = forward.caret;
    m_anchor = forward.anchor;
    m_lastEdit = EditKind::other;
    changed();
    return true;
}

QString CanvasInlineTextEditor::plainTyped(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != u'\n' && c != u'\t'; });
    return plain;
}

bool CanvasInlineTextEditor::takeEnd()
{
    if (m_ended)
        return false;
    m_ended = true;
    return true;
}

void CanvasInlineTextEditor::commitPreedit()
{
    if (m_preedit.text.isEmpty())
        return;
    const QString typed = m_preedit.text;
    m_preedit = {};
    changed();
    replaceSelection(typed, EditKind::typing);
}

bool CanvasInlineTextEditor::takesKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        break;
    }
    for (const InlineMoveKey& entry : kInlineMoveKeys)
        if (event.matches(entry.key))
            return true;
    for (const QKeySequence::StandardKey key : kInlineCommandKeys)
        if (event.matches(key))
            return true;
    return !(event.modifiers() & Qt::ControlModifier) && isPrintableTyping(event.text());
}

CanvasInlineTextEditor::KeyResult CanvasInlineTextEditor::keyPress(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Escape)
        return KeyResult::endRequested;
    commitPreedit();
    for (const InlineMoveKey& entry : kInlineMoveKeys) {
        if (!event.matches(entry.key))
            continue;
        const TextFrame& shown = frame();
        const bool vertical = entry.move == InlineMove::nextLine || entry.move == InlineMove::previousLine;
        if (!vertical)
            m_goalX.reset();
        qsizetype target = m_caret;
        switch (entry.move) {
        case InlineMove::none:
            break;
        case InlineMove::nextChar:
            target = hasSelection() && !entry.extend ? selectionEnd() : shown.nextCursorPosition(m_caret);
            break;
        case InlineMove::previousChar:
            target = hasSelection() && !entry.extend ? selectionStart() : shown.previousCursorPosition(m_caret);
            break;
        case InlineMove::nextWord:
            target = shown.nextWordStart(m_caret);
            break;
        case InlineMove::previousWord:
            target = shown.previousWordStart(m_caret);
            break;
        case InlineMove::lineStart:
            target = shown.lineStart(m_caret);
            break;
        case InlineMove::lineEnd:
            target = shown.lineEnd(m_caret);
            break;
        case InlineMove::documentStart:
            target = 0;
            break;
        case InlineMove::documentEnd:
            target = m_draft.size();
            break;
        case InlineMove::nextLine:
        case InlineMove::previousLine: {
            if (!m_goalX)
                m_goalX = shown.caretRect(m_caret).left();
            target = entry.move == InlineMove::nextLine ? shown.positionBelow(m_caret, *m_goalX)
                                                        : shown.positionAbove(m_caret, *m_goalX);
            break;
        }
        }
        moveTo(target, entry.extend);
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::SelectAll)) {
        selectAll();
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut)) {
        if (hasSelection()) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(selectedText());
            if (event.matches(QKeySequence::Cut))
                replaceSelection({}, EditKind::other);
        }
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::Paste)) {
        // Plain text only: rich or HTML clipboard data is never read.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            replaceSelection(plainTyped(clipboard->text()), EditKind::other);
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::Undo)) {
        undo();
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::Redo)) {
        redo();
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::DeleteStartOfWord)) {
        if (hasSelection())
            replaceSelection({}, EditKind::other);
        else
            removeRange(frame().previousWordStart(m_caret), m_caret, EditKind::other);
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::DeleteEndOfWord)) {
        if (hasSelection())
            replaceSelection({}, EditKind::other);
        else
            removeRange(m_caret, frame().wordEnd(m_caret), EditKind::other);
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::Backspace) || event.key() == Qt::Key_Backspace) {
        if (hasSelection())
            replaceSelection({}, EditKind::other);
        else
            removeRange(frame().previousCursorPosition(m_caret), m_caret, EditKind::deleting);
        return KeyResult::handled;
    }
    if (event.matches(QKeySequence::Delete) || event.key() == Qt::Key_Delete) {
        if (hasSelection())
            replaceSelection({}, EditKind::other);
        else
            removeRange(m_caret, frame().nextCursorPosition(m_caret), EditKind::deleting);
        return KeyResult::handled;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"), EditKind::other);
        return KeyResult::handled;
    }
    if (event.key() == Qt::Key_Tab) {
        replaceSelection(QStringLiteral("\t"), EditKind::typing);
        return KeyResult::handled;
    }
    if (!(event.modifiers() & Qt::ControlModifier) && isPrintableTyping(event.text())) {
        replaceSelection(event.text(), EditKind::typing);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void CanvasInlineTextEditor::inputMethod(const QInputMethodEvent& event)
{
    const QString commit = plainTyped(event.commitString());
    const bool edits = !commit.isEmpty() || event.replacementLength() > 0;
    if ((edits || !event.preeditString().isEmpty()) && hasSelection())
        replaceSelection({}, EditKind::other);
    if (edits) {
        remember(EditKind::typing, commit);
        if (event.replacementLength() > 0) {
            const qsizetype from = std::clamp<qsizetype>(m_caret + event.replacementStart(), 0, m_draft.size());
            const qsizetype to = std::clamp<qsizetype>(from + event.replacementLength(), 0, m_draft.size());
            m_draft.remove(from, to - from);
            m_caret = from;
        }
        m_draft.insert(m_caret, commit);
        m_caret += commit.size();
        m_anchor = m_caret;
        m_goalX.reset();
    }
    m_preedit = {};
    m_preedit.text = event.preeditString();
    m_preedit.cursor = int(m_preedit.text.size());
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preedit.cursor = std::clamp(attribute.start, 0, int(m_preedit.text.size()));
            m_preedit.cursorVisible = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::Selection && m_preedit.text.isEmpty()) {
            m_anchor = std::clamp<qsizetype>(attribute.start, 0, m_draft.size());
            m_caret = std::clamp<qsizetype>(attribute.start + attribute.length, 0, m_draft.size());
        }
    }
    m_preedit.attributes = event.attributes();
    changed();
}

QVariant CanvasInlineTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorPosition:
    case Qt::ImAbsolutePosition:
        return int(m_caret);
    case Qt::ImAnchorPosition:
        return int(m_anchor);
    case Qt::ImSurroundingText:
        return m_draft;
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImTextBeforeCursor:
        return m_draft.left(m_caret);
    case Qt::ImTextAfterCursor:
        return m_draft.mid(m_caret);
    default:
        return {};
    }
}

qsizetype CanvasInlineTextEditor::positionAt(QPointF point) const
{
    return draftPosition(frame().positionAt(point - layout().origin));
}

void CanvasInlineTextEditor::pressAt(QPointF point, bool extend)
{
    commitPreedit();
    m_goalX.reset();
    moveTo(positionAt(point), extend);
}

void CanvasInlineTextEditor::dragTo(QPointF point) { moveTo(positionAt(point), true); }

void CanvasInlineTextEditor::selectWordAt(QPointF point)
{
    commitPreedit();
    const qsizetype at = positionAt(point);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_draft);
    finder.setPosition(int(at));
    qsizetype start = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
        ? at
        : std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    finder.setPosition(int(start));
    qsizetype end = finder.toNextBoundary();
    if (end < 0)
        end = m_draft.size();
    m_anchor = start;
    m_caret = end;
    m_lastEdit = EditKind::other;
}

} // namespace velotrine
