#pragma once

#include "Platform/Imaging/RowSpans.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <utility>
#include <vector>

namespace velotrine::ExportFrameRenderer {

// Copies the pixels of one frame into another of the same size and format, row by row when
// their strides differ: a kept frame put back without drawing it.
void copyFramePixels(const QImage& from, QImage& to);
// The same, leaving the pixels inside `kept` (device pixels) as they are in `to`.
void copyFramePixelsAround(const QImage& from, QImage& to, const QRect& kept);

// For each row of a 32-bit frame, the first pixel that is not 0 (transparent) and one past the
// last; (0, 0) for a row of nothing.
RowSpans nonZeroRowSpans(const QImage& frame);
// copyFramePixelsAround for a `from` whose spans are known: its zero pixels are cleared in
// `to` instead of read, which halves their cost (the stage's transparent band). Where `to` is
// known to hold 0 already (everywhere outside `held`, when given) nothing is written.
void copyFramePixelsAround(const QImage& from, const RowSpans& spans, QImage& to, const QRect& kept,
    const std::optional<QRect>& held = std::nullopt);
// The same on rows [firstRow, endRow) alone (a 32-bit `from` with a span for each row), so
// that the rows of one copy can be shared out among threads.
// With `redrawn` (a span a row), the rows without a span are compared with `to` block by block
// and only the blocks that differ are written; those with one are copied unread.
void copyFramePixelRowsAround(const QImage& from, const RowSpans& spans, QImage& to, const QRect& kept,
    const std::optional<QRect>& held, int firstRow, int endRow, const RowSpans* redrawn = nullptr);

// Copies `from` into `to` only within one span of each row (`rows`, one a row of the frame),
// leaving the pixels inside `kept` as they are in `to`: a frame that holds `from` everywhere
// else made whole again.
void copyFramePixelsWithin(
    const QImage& from, const std::vector<std::pair<int, int>>& rows, QImage& to, const QRect& kept);

// The smallest rectangle holding every pixel of a 32-bit frame that is not 0 (transparent),
// the pixels inside `counted` taken as such without reading them; empty for none.
QRect nonZeroBounds(const QImage& frame, const QRect& counted);

} // namespace velotrine::ExportFrameRenderer
