#include "Core/Text/TextFrame.h"

#include "Core/Text/TextFonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

QFont layoutFont(const AttributedText& text)
{
    QFont font = text.font;
    if (text.kerning != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, text.kerning);
    return font;
}

std::unique_ptr<QTextLayout> makeLayout(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font, const_cast<QPaintDevice*>(TextFonts::textLayoutDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    return layout;
}

// Glyph outlines come from the font engine with hinting, which is slow enough to dominate
// text drawing; they never change for a font and size, so each thread keeps its own.
struct GlyphKey {
    size_t font;
    quint32 glyph;
    bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.glyph); }

const QPainterPath& glyphOutline(const QRawFont& font, size_t fontKey, quint32 glyph)
{
    thread_local QHash<GlyphKey, QPainterPath> outlines;
    if (outlines.size() > 8192)
        outlines.clear();
    const GlyphKey key { fontKey, glyph };
    auto found = outlines.find(key);
    if (found == outlines.end())
        found = outlines.insert(key, font.pathForGlyph(glyph));
    return *found;
}

size_t fontKeyOf(const QRawFont& font)
{
    return qHashMulti(0, font.familyName(), font.styleName(), font.pixelSize(), int(font.weight()), int(font.style()));
}

double alignmentFactor(TextClipStyle::Alignment alignment)
{
    switch (alignment) {
    case TextClipStyle::Alignment::left:
        return 0;
    case TextClipStyle::Alignment::center:
        return 0.5;
    case TextClipStyle::Alignment::right:
        return 1;
    }
    return 0;
}

} // namespace

std::shared_ptr<const TextFrame> TextFrame::make(const AttributedText& text, double width, qint64 maxLines)
{
    std::shared_ptr<TextFrame> frame(new TextFrame());
    frame->m_text = text;
    const QFont font = layoutFont(text);
    const QFontMetricsF metrics(font, TextFonts::textLayoutDevice());
    frame->m_underlineOffset = metrics.underlinePos();
    frame->m_underlineThickness = std::max(metrics.lineWidth(), 1.0);
    const double lineWidth = std::max(width, 1.0);
    const double factor = alignmentFactor(text.alignment);

    // Paragraphs are laid out one by one; each line is placed by hand so that the line
    // height multiple and paragraph spacing follow the stored style.
    double y = 0;
    qsizetype paragraphStart = 0;
    const QString& all = text.text;
    bool firstLine = true;
    while (paragraphStart <= all.size()) {
        qsizetype paragraphEnd = all.indexOf(u'\n', paragraphStart);
        if (paragraphEnd < 0)
            paragraphEnd = all.size();
        auto layout = makeLayout(all.mid(paragraphStart, paragraphEnd - paragraphStart), font);
        layout->beginLayout();
        int lineIndex = 0;
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth);
            const double natural = line.ascent() + line.descent() + std::max(line.leading(), 0.0);
            const double height = text.lineHeightMultiple > 0 ? natural * text.lineHeightMultiple : natural;
            const double extra = height - natural;
            const double baseline = y + extra + line.ascent();
            line.setPosition(QPointF(0, baseline - line.ascent()));
            Line record;
            record.start = paragraphStart + line.textStart();
            record.length = line.textLength();
            record.ascent = line.ascent();
            record.descent = line.descent();
            record.width = line.naturalTextWidth();
            record.origin = QPointF((lineWidth - record.width) * factor, baseline);
            record.layoutIndex = int(frame->m_layouts.size());
            record.lineIndex = lineIndex++;
            frame->m_lines.append(record);
            y += height;
            firstLine = false;
        }
        layout->endLayout();
        frame->m_layouts.push_back(std::move(layout));
        frame->m_layoutStarts.push_back(paragraphStart);
        if (paragraphEnd >= all.size())
            break;
        y += text.paragraphSpacing;
        paragraphStart = paragraphEnd + 1;
    }
    Q_UNUSED(firstLine);

    frame->m_totalLineCount = frame->m_lines.size();
    if (maxLines >= 1 && frame->m_lines.size() > maxLines) {
        frame->m_lines.resize(maxLines);
        if (text.truncateTail) {
            // The rest of the text from the last kept line on, cut to the width with "…".
            Line& last = frame->m_lines.last();
            QString rest = all.mid(last.start);
            rest.replace(u'\n', u' ');
            const QString ellipsis(QChar(0x2026));
            QString shown = metrics.elidedText(rest, Qt::ElideRight, lineWidth);
            if (!shown.endsWith(ellipsis))
                shown = metrics.elidedText(rest + ellipsis, Qt::ElideRight, lineWidth);
            if (!shown.endsWith(ellipsis))
                shown += ellipsis;
            // The shown characters are the text's own from the line's start, so each keeps its
            // paint; what follows them is the "…".
            qsizetype kept = 0;
            const qsizetype most = std::min(rest.size(), shown.size() - ellipsis.size());
            while (kept < most && shown.at(kept) == rest.at(kept))
                ++kept;
            last.length = kept;
            last.ellipsisLength = shown.size() - kept;
            auto layout = makeLayout(shown, font);
            QTextOption option = layout->textOption();
            option.setWrapMode(QTextOption::NoWrap);
            layout->setTextOption(option);
            layout->beginLayout();
            QTextLine line = layout->createLine();
            line.setPosition(QPointF(0, last.origin.y() - line.ascent()));
            layout->endLayout();
            last.width = line.naturalTextWidth();
            last.origin.setX((lineWidth - last.width) * factor);
            last.layoutIndex = int(frame->m_layouts.size());
            last.lineIndex = 0;
            last.truncated = true;
            frame->m_layouts.push_back(std::move(layout));
            frame->m_layoutStarts.push_back(last.start);
        }
    }
    return frame;
}

QPainterPath TextFrame::glyphPath(const Line& line, qsizetype from, qsizetype length) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QTextLayout& layout = *m_layouts[size_t(line.layoutIndex)];
    const QTextLine textLine = layout.lineAt(line.lineIndex);
    const qsizetype base = m_layoutStarts[size_t(line.layoutIndex)];
    const qsizetype localFrom = from - base;
    if (length <= 0)
        return path;
    // Layout x positions start at 0 for every line; the origin carries the alignment.
    const QPointF shift(line.origin.x() - textLine.x(), line.origin.y() - (textLine.y() + textLine.ascent()));
    for (const QGlyphRun& run : textLine.glyphRuns(int(localFrom), int(length))) {
        const QRawFont font = run.rawFont();
        const size_t fontKey = fontKeyOf(font);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPainterPath& glyph = glyphOutline(font, fontKey, glyphs[i]);
            if (glyph.isEmpty())
                continue;
            path.addPath(glyph.translated(positions[i] + shift));
        }
    }
    return path;
}

QPainterPath TextFrame::glyphPath() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const Line& line : m_lines)
        path.addPath(glyphPath(line, line.start, line.length + line.ellipsisLength));
    return path;
}

QList<QGlyphRun> TextFrame::glyphRuns() const
{
    QList<QGlyphRun> runs;
    for (const Line& line : m_lines) {
        const QTextLayout& layout = *m_layouts[size_t(line.layoutIndex)];
        const QTextLine textLine = layout.lineAt(line.lineIndex);
        const QPointF shift(line.origin.x() - textLine.x(), line.origin.y() - (textLine.y() + textLine.ascent()));
        for (QGlyphRun run : textLine.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position += shift;
            run.setPositions(positions);
            runs.append(run);
        }
    }
    return runs;
}

double TextFrame::offsetOf(const Line& line, qsizetype position) const
{
    const QTextLayout& layout = *m_layouts[size_t(line.layoutIndex)];
    const QTextLine textLine = layout.lineAt(line.lineIndex);
    const qsizetype local = position - m_layoutStarts[size_t(line.layoutIndex)];
    return textLine.cursorToX(int(std::clamp<qsizetype>(local, 0, layout.text().size()))) - textLine.x();
}

int TextFrame::lineIndexAt(qsizetype position) const
{
    int found = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].start <= position)
            found = i;
        else
            break;
    }
    return found;
}

QRectF TextFrame::caretRect(qsizetype position, double width) const
{
    if (m_lines.isEmpty())
        return {};
    const Line& line = m_lines[lineIndexAt(position)];
    const double x = line.origin.x() + offsetOf(line, position);
    return QRectF(x, line.origin.y() - line.ascent, width, line.ascent + line.descent);
}

qsizetype TextFrame::positionAt(const QPointF& point) const
{
    if (m_lines.isEmpty())
        return 0;
    int index = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        const double top = line.origin.y() - line.ascent;
        const double bottom = line.origin.y() + line.descent;
        const double distance = point.y() < top ? top - point.y() : point.y() > bottom ? point.y() - bottom : 0;
        if (distance < nearest) {
            nearest = distance;
            index = i;
        }
    }
    const Line& line = m_lines[index];
    const QTextLayout& layout = *m_layouts[size_t(line.layoutIndex)];
    const QTextLine textLine = layout.lineAt(line.lineIndex);
    const int local = textLine.xToCursor(point.x() - line.origin.x() + textLine.x());
    const qsizetype position = m_layoutStarts[size_t(line.layoutIndex)] + local;
    // A wrapped line's last caret is the next line's first: stay on this line.
    const qsizetype end = lineEnd(line.start);
    return std::clamp(position, line.start, std::max(end, line.start));
}

qsizetype TextFrame::nextCursorPosition(qsizetype position) const
{
    const QString& text = m_text.text;
    if (position >= text.size())
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(int(std::max<qsizetype>(position, 0)));
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? text.size() : next;
}

qsizetype TextFrame::previousCursorPosition(qsizetype position) const
{
    const QString& text = m_text.text;
    if (position <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(int(std::min(position, text.size())));
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

qsizetype TextFrame::nextWordStart(qsizetype position) const
{
    const QString& text = m_text.text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(int(std::clamp<qsizetype>(position, 0, text.size())));
    for (qsizetype next = finder.toNextBoundary(); next >= 0; next = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return next;
    }
    return text.size();
}

qsizetype TextFrame::previousWordStart(qsizetype position) const
{
    const QString& text = m_text.text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(int(std::clamp<qsizetype>(position, 0, text.size())));
    for (qsizetype previous = finder.toPreviousBoundary(); previous >= 0; previous = finder.toPreviousBoundary()) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return previous;
    }
    return 0;
}

qsizetype TextFrame::wordEnd(qsizetype position) const
{
    const QString& text = m_text.text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(int(std::clamp<qsizetype>(position, 0, text.size())));
    for (qsizetype next = finder.toNextBoundary(); next >= 0; next = finder.toNextBoundary()) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem)
            return next;
    }
    return text.size();
}

qsizetype TextFrame::lineStart(qsizetype position) const
{
    return m_lines.isEmpty() ? 0 : m_lines[lineIndexAt(position)].start;
}

qsizetype TextFrame::lineEnd(qsizetype position) const
{
    if (m_lines.isEmpty())
        return m_text.text.size();
    const int index = lineIndexAt(position);
    const Line& line = m_lines[index];
    qsizetype end = line.start + line.length;
    const bool wraps = index + 1 < m_lines.size() && m_lines[index + 1].start == end;
    if (wraps && end > line.start && m_text.text.at(end - 1).isSpace())
        --end;
    return end;
}

qsizetype TextFrame::positionAbove(qsizetype position, double x) const
{
    const int index = lineIndexAt(position);
    if (index == 0)
        return 0;
    const Line& above = m_lines[index - 1];
    return positionAt(QPointF(x, above.origin.y()));
}

qsizetype TextFrame::positionBelow(qsizetype position, double x) const
{
    const int index = lineIndexAt(position);
    if (index + 1 >= m_lines.size())
        return m_text.text.size();
    const Line& below = m_lines[index + 1];
    return positionAt(QPointF(x, below.origin.y()));
}

} // namespace velotrine
