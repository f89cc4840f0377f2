#pragma once

#include <QImage>

namespace velotrine::ExportFrameRenderer {

// Copies the pixels of one frame into another of the same size and format, row by row when
// their strides differ: a kept frame put back without drawing it.
void copyFramePixels(const QImage& from, QImage& to);

} // namespace velotrine::ExportFrameRenderer
