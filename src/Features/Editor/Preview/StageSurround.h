#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace velotrine {

// Fills `area` (the painter's user space) with `colour` in bands of at most kRowBand device
// rows: a translucent fill of more rows Qt's raster engine hands to its thread pool in a
// couple of dozen pieces, and waking those threads costs more than the fill when the calling
// thread has it to itself (the stage lays its surround while its frame draws on a thread of
// that pool). The same pixels as one fill of the whole area. Any thread.
void fillInRowBands(QPainter& painter, const QRect& area, const QColor& colour);

inline constexpr int kRowBand = 64;

} // namespace velotrine
