#pragma once

#include <QImage>
#include <QRect>

namespace velotrine::ExportFrameRenderer {

// Copies the pixels of one frame into another of the same size and format, row by row when
// their strides differ: a kept frame put back without drawing it.
void copyFramePixels(const QImage& from, QImage& to);
// The same, leaving the pixels inside `kept` (device pixels) as they are in `to`.
void copyFramePixelsAround(const QImage& from, QImage& to, const QRect& kept);

} // namespace velotrine::ExportFrameRenderer
