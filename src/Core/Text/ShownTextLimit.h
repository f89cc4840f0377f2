#pragma once

#include "Core/Text/AttributedText.h"

#include <QSizeF>

namespace velotrine::ShownTextLimit {

// A text's length has no limit, but a box shows only so much of it: drawing and laying out
// every character of a pasted book on every frame cost gigabytes. The renderer and the in-place
// editor lay out and draw at most this many characters of a box; the stored text stays whole.

// Never fewer characters than this are shown: no ordinary title or caption is ever cut.
inline constexpr qsizetype kMinimumCharacters = 2000;
// The narrowest glyph and the tightest line, in ems, and how many boxes' worth of them is kept
// (a text hanging over its box, a path longer than it looks).
inline constexpr double kNarrowestGlyphEm = 0.25;
inline constexpr double kTightestLineEm = 0.8;
inline constexpr double kBoxesKept = 2;

// How many characters a box of `size` can show at `fontSize` (both in one unit).
qsizetype charactersShownIn(const QSizeF& size, double fontSize);

// The first `limit` characters of `text`, never half a surrogate pair, with its runs cut to
// them; the text itself when it is no longer.
AttributedText cutTo(const AttributedText& text, qsizetype limit);

// Both at once: the part of `text` a box of `size` shows.
AttributedText shownIn(const AttributedText& text, const QSizeF& size);

} // namespace velotrine::ShownTextLimit
