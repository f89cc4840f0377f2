#include "Core/Text/ShownTextLimit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine::ShownTextLimit {

qsizetype charactersShownIn(const QSizeF& size, double fontSize)
{
    const double em = std::max(fontSize, 1.0);
    const double columns = std::ceil(std::max(size.width(), 0.0) / (kNarrowestGlyphEm * em)) + 1;
    const double rows = std::ceil(std::max(size.height(), 0.0) / (kTightestLineEm * em)) + 1;
    const double shown = kBoxesKept * columns * rows;
    if (!std::isfinite(shown) || shown >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return std::max(kMinimumCharacters, qsizetype(shown));
}

AttributedText cutTo(const AttributedText& text, qsizetype limit)
{
    if (text.text.size() <= limit)
        return text;
    qsizetype end = std::max<qsizetype>(limit, 0);
    if (end > 0 && text.text.at(end - 1).isHighSurrogate())
        --end;
    AttributedText cut = text;
    cut.text.truncate(end);
    cut.runs.removeIf([end](const TextRunPaint& run) { return run.start >= end; });
    for (TextRunPaint& run : cut.runs)
        run.length = std::min(run.length, end - run.start);
    return cut;
}

AttributedText shownIn(const AttributedText& text, const QSizeF& size)
{
    return cutTo(text, charactersShownIn(size, text.fontSize));
}

} // namespace velotrine::ShownTextLimit
