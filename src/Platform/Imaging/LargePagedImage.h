#pragma once

#include <QImage>

namespace velotrine {

// A 32-bit image of `size` whose pixels lie in a large-paged buffer (allocateLargePaged): for
// the frames a stage or an export draws, keeps and lays whole on every tick. Uninitialised as
// QImage(size, format) is; null for another depth or when memory runs out.
QImage largePagedImage(QSize size, QImage::Format format);

// A copy of a 32-bit `image` in such an image (its pixel ratio kept); QImage::copy for others.
QImage largePagedCopy(const QImage& image);

} // namespace velotrine
