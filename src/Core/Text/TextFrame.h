#pragma once

#include "Core/Text/AttributedText.h"

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <memory>

namespace velotrine {

// An attributed text broken into lines at a width: our stand-in for a text frame.
// Line origins are baselines in a y-down space whose top is the frame's top (0); lines are
// aligned by the text's alignment inside the width. Immutable once made; any thread.
class TextFrame {
public:
    struct Line {
        qsizetype start = 0; // UTF-16 range of the text this line shows
        qsizetype length = 0;
        QPointF origin; // left end of the baseline
        double ascent = 0;
        double descent = 0;
        double width = 0; // typographic width, trailing white space excluded
        int layoutIndex = 0; // internal: which layout and line draw it
        int lineIndex = 0;
        bool truncated = false; // the last line, ended with "…" in its own layout
        // On a truncated line: the UTF-16 units of the "…" drawn after its `length` characters,
        // addressed as the text positions that follow them (start + length on).
        qsizetype ellipsisLength = 0;
    };

    // Lays the whole text out at `width`. With `maxLines` >= 1 only that many lines are kept;
    // when lines were cut and the text truncates, the last one ends with "…".
    static std::shared_ptr<const TextFrame> make(const AttributedText& text, double width, qint64 maxLines = 0);

    const AttributedText& text() const { return m_text; }
    const QList<Line>& lines() const { return m_lines; }
    qsizetype totalLineCount() const { return m_totalLineCount; }

    // Glyph outlines of a range of a line, positioned at the line's origin. On a truncated line
    // the range may run on into the "…".
    QPainterPath glyphPath(const Line& line, qsizetype from, qsizetype length) const;
    // All glyph outlines of the drawn lines.
    QPainterPath glyphPath() const;
    // The glyph runs of the drawn lines, placed in the frame: drawn through the font's glyph
    // cache (QPainter::drawGlyphRun), far cheaper than filling the outlines of a long text.
    QList<QGlyphRun> glyphRuns() const;
    // Horizontal offset of a text position within a line, from the line's origin.
    double offsetOf(const Line& line, qsizetype position) const;
    // Editing queries, over the drawn lines; positions are UTF-16 indices of the text.
    // The line a caret at `position` stands on: at a wrap the caret starts the next line.
    int lineIndexAt(qsizetype position) const;
    // The caret before `position`: `width` wide, from the line's ascent to its descent.
    QRectF caretRect(qsizetype position, double width = 1) const;
    // The position nearest a point of the frame (the nearest line, then the nearest caret).
    qsizetype positionAt(const QPointF& point) const;
    // The next or previous caret position, one grapheme cluster away (an emoji or a letter
    // with its combining accents is one step); clamped to the text.
    qsizetype nextCursorPosition(qsizetype position) const;
    qsizetype previousCursorPosition(qsizetype position) const;
    // The start of the next word after `position` (the text's end when there is none), and of
    // the word before it (0 when none); the end of the word at or after `position`.
    qsizetype nextWordStart(qsizetype position) const;
    qsizetype previousWordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;
    // Where the line of `position` starts and ends (before a wrapping space).
    qsizetype lineStart(qsizetype position) const;
    qsizetype lineEnd(qsizetype position) const;
    // The position on the line above or below at horizontal frame offset `x`: the text's
    // start above the first line and its end below the last.
    qsizetype positionAbove(qsizetype position, double x) const;
    qsizetype positionBelow(qsizetype position, double x) const;

    // Underline metrics for the text's font: offset below the baseline and thickness.
    double underlineOffset() const { return m_underlineOffset; }
    double underlineThickness() const { return m_underlineThickness; }

private:
    TextFrame() = default;

    AttributedText m_text;
    QList<Line> m_lines;
    qsizetype m_totalLineCount = 0;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<qsizetype> m_layoutStarts; // text position of each layout's first character
    double m_underlineOffset = 1;
    double m_underlineThickness = 1;
};

} // namespace velotrine
