#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <memory>
#include <vector>

namespace velotrine::ImageDrawSpans {

// Where Qt 6.4's raster engine draws an axis-aligned image rectangle with antialiasing, and in
// which pieces it fetches the picture for it. Each fetch computes its first sample position
// afresh and steps from there, so a pixel's value depends on where its fetch began: a drawing
// that is to match Qt's pixel for pixel must begin its fetches where Qt does. Private to the
// imaging layer's smooth drawing.

// A run of pixels of one row at one coverage (0...255), as the rasterizer emits it.
struct Span {
    int x = 0;
    int length = 0;
    int y = 0;
    int coverage = 0;
};

// The spans of the rectangle whose left and right mid-points are `a` and `b` (device pixels)
// and whose height is `heightOverWidth` times its width, inside `clip` (device pixels), in
// the rasterizer's order. Empty when it draws nothing.
std::vector<Span> antialiasedRectangle(QPointF a, QPointF b, double heightOverWidth, const QRect& clip);

// A fetch: `length` pixels of row y from x on, covering spans [firstSpan, endSpan).
struct Fetch {
    int x = 0;
    int y = 0;
    int length = 0;
    int firstSpan = 0;
    int endSpan = 0;
};

// A clip the raster engine keeps as spans (a path): each row's runs of equal coverage, read
// from the alpha of an opaque fill through it (which is its coverage), and their bounds.
struct ClipSpans {
    std::vector<Span> spans; // by row, then from left to right
    std::vector<int> rowStarts; // the first span of each row from `top` on, and the end
    int top = 0;
    QRect bounds; // of every span; empty without any
};
ClipSpans clipSpans(const QImage& coverage);
// The spans of a path clip set under `transform` with `hints` (antialiasing) on a painter of
// `canvas` without a clip before, as the engine applies them to a draw with the same hints,
// from a fill through the same clip on an image of the canvas's size. The last few are kept,
// for every thread. Any thread.
std::shared_ptr<const ClipSpans> pathClipSpans(
    const QPainterPath& path, const QTransform& transform, QPainter::RenderHints hints, const QImage& canvas);
// Whether the engine keeps the clip as a rectangle (one span of one extent a row, rows without
// a gap), its coverage unread.
bool isRectangular(const ClipSpans& clip);

// The spans Qt draws and the fetches it makes for them: the rasterized spans handed on in
// buffers of `buffer` spans, cut by the clip (when there is one) into buffers of the clip's
// own size, each buffer split into parts for the thread pool when `poolSplits` (the drawing
// thread is not one of the global pool's), adjacent spans of a row within a part fetched
// together, at most `chunk` pixels a fetch.
struct Plan {
    std::vector<Span> spans;
    std::vector<Fetch> fetches;
};
Plan plan(const std::vector<Span>& rasterized, int buffer, const ClipSpans* clip, bool poolSplits, int chunk);

// The span buffers of the two ways Qt hands spans on: its rasterizer's and its filling of a
// rectangle row by row.
inline constexpr int kRasterizerBuffer = 256;
inline constexpr int kRectangleBuffer = 512;

} // namespace velotrine::ImageDrawSpans
