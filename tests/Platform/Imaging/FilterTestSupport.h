#pragma once

#include <QImage>

#include <cstdint>

namespace velotrine::test {

// Pictures and pixel comparisons for the filter tests.

// A premultiplied picture of random rectangles and noise with varied alpha, reproducible.
QImage randomPicture(int width, int height, std::uint32_t seed, bool opaque = false);

// Largest difference of any channel of any pixel between two pictures of equal size.
int maxChannelDifference(const QImage& a, const QImage& b);
// Mean absolute channel difference.
double meanChannelDifference(const QImage& a, const QImage& b);

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of a premultiplied pixel.
int channelAt(const QImage& image, int x, int y, int c);

} // namespace velotrine::test
