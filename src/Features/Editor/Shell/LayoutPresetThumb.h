#pragma once

#include "Core/Timeline/CompositionLayoutPreset.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace velotrine {

// The layout picker's thumbnail (the editor's is 28 x 20 points, top-left origin): a rounded
// frame (radius 3, inset 0.5; the label colour at 0.05 filled and at 0.22 stroked) around the
// preset's tiles, rounded rectangles of radius 1.5 in the accent at their own alpha, 1.5 apart,
// in an inner area inset by 2. Drawn at the size and pixel ratio asked for. Main thread.
namespace LayoutPresetThumb {

struct Tile {
    QRectF rect;
    double alpha = 0;
    bool operator==(const Tile&) const = default;
};

// The tiles of a preset in a thumbnail of `size`, in drawing order.
QList<Tile> tiles(CompositionLayoutPreset preset, QSizeF size);

QIcon icon(CompositionLayoutPreset preset, QSizeF size, const QColor& accent, const QColor& label);

} // namespace LayoutPresetThumb

} // namespace velotrine
