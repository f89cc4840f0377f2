#pragma once

#include <QImage>

namespace velotrine {

// The picture redrawn so that its longer side is at most `maxPixel` (rounded half away from
// zero, at least 1 on each side), or the picture itself when it is no larger. Never fails: a
// bitmap that cannot be made gives the picture back. Any thread.
QImage downscale(const QImage& image, double maxPixel);

} // namespace velotrine
