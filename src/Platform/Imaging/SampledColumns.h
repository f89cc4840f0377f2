#pragma once

#include <cstdint>
#include <utility>

namespace velotrine {

// Where one canvas row's scaled draw reads its picture across: the picture's column, in
// 1/65536 of a pixel, that the row's fetches would reach at the canvas's pixel 0 stepping as
// they step (the lowest and highest of its fetches, which start apart), and the step per canvas
// pixel; a step of 0 when unknown.
struct SampledColumns {
    std::int64_t low = 0;
    std::int64_t high = 0;
    int step = 0;

    // Widened by a fetch that starts at canvas pixel `x` on picture column `fixedX`.
    void fetched(int x, std::int64_t fixedX, int fetchStep);
};

// The canvas pixels [first, end) of a row sampled as `columns`, within [0, canvasWidth), whose
// bilinear reads (two neighbouring columns a pixel, clamped at the picture's sides) touch the
// picture's columns [from, to) of a picture `pictureWidth` wide, with two pixels to spare each
// side; the whole row when the columns are unknown, (0, 0) for no columns.
std::pair<int, int> canvasPixelsReading(
    const SampledColumns& columns, int from, int to, int pictureWidth, int canvasWidth);

} // namespace velotrine
