#pragma once

#include "Core/Models/TextClipStyle.h"
#include "Core/Text/AttributedText.h"
#include "Core/Text/TextPathLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace velotrine {

// Drawing of text and caption clips: the one engine the canvas views, the video export's
// text overlays and the vector exports' text rasteriser share. Pure functions of the style,
// the box and the time; they draw into any QPainter (y down), on any thread.
namespace StyledTextPainter {

// Draws a style's text into `box` (painter coordinates). `pathPoints` are canvas points of a
// path the text follows (empty: box layout). Without a time there is no word emphasis.
void draw(const TextClipStyle& style, QPainter& painter, const QRectF& box, double canvasHeight,
    const QList<QPointF>& pathPoints, std::optional<double> time, double clipStart, double clipEnd);
// The same at a time whose active word (TextClipStyle::activeWordIndex) is `activeWord`; none
// draws no word emphasis.
void drawWithActiveWord(const TextClipStyle& style, QPainter& painter, const QRectF& box, double canvasHeight,
    const QList<QPointF>& pathPoints, std::optional<qsizetype> activeWord);

// How many of the style's first `words` (wordRanges of its display text) a drawing in `box`
// draws any character of: every one on a path or an arch, in a box those starting before the
// end of its last kept line. The words' paint goes by their order to the active word alone, so a
// drawing whose active word is any later one has the same pixels as one whose active word is the
// first undrawn word (this count). Laid out as the drawing lays out, on the calling thread.
qsizetype drawnWordCount(const TextClipStyle& style, const QRectF& box, double canvasHeight,
    const QList<QPointF>& pathPoints, const QList<WordRange>& words);

// Draws `text` wrapped in `box`, anchored vertically, then (optionally) `clipStroke` drawn only
// inside the glyph outlines of `text`. `decorations` false skips line backgrounds and the
// highlight box (a later pass over the same layout).
void drawBoxed(const AttributedText& text, const QRectF& box, TextClipStyle::VerticalAnchor vertical, QPainter& painter,
    const AttributedText* clipStroke, const TextPathLayout::BoxOptions& options, bool decorations = true);

// Draws what `drawing` draws, blurred by a Gaussian of `radius` (sigma), in a bitmap of the
// box grown by ceil(3 x radius), at the pixels the painter shows it at (shownScale). Radii or
// bitmaps past the sane caps draw unblurred.
void drawBlurred(QPainter& painter, const QRectF& box, double radius, const std::function<void(QPainter&)>& drawing);

// How many pixels a painter shows per unit of its coordinates, at most 1: below 1 where a canvas
// laid out larger than it is drawn (the editor's stage lays its texts out on the project's
// canvas). Pictures made on the way need no more pixels than that.
double shownScale(const QPainter& painter);

// Drops the kept box sprites and shadowed runs: the next drawing makes them again, with the
// same pixels (tests compare the two). Starts largestPicturePixels() again.
void clearCaches();

// The box layouts, shadowed runs and box sprites made since the process started, rather than
// found kept (tests).
std::uint64_t picturesMade();
// The most pixels of one layer, shadow, blur bitmap or box sprite made since clearCaches()
// (tests): no larger than the target a text is drawn into, whatever the text.
std::int64_t largestPicturePixels();

// The largest glyph blur radius (pixels) and bitmap (pixels) drawn blurred.
inline constexpr double kMaxGlyphBlurRadius = 256;
inline constexpr qint64 kMaxBlurBitmapPixels = 8192LL * 8192LL;

} // namespace StyledTextPainter

} // namespace velotrine
