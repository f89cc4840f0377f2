#pragma once

#include <QColor>
#include <QPainter>
#include <QSizeF>

namespace velotrine::CanvasCheckerboard {

// The editor's stand-in for a transparent canvas: squares of `square` pixels row by row from
// the top-left corner (the last row and column may pass the edge), the system grey at 0.35
// where (column + row) is even and at 0.2 where it is odd. Nothing for a height or square of 0
// or less. Any thread; the painter's state is restored.
void paint(QPainter& painter, const QSizeF& size, double square);

// The square's colour at a column and row.
QColor colourAt(int column, int row);

} // namespace velotrine::CanvasCheckerboard
