#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace velotrine {

// The glyph of the toolbar's two trim buttons: the cut as a thin filled bar on one side and
// two stacked clip outlines, the lower one longer, on the other.
namespace TimelineToolIcons {

enum class TrimSide { before, after };

struct TrimGlyphShapes {
    QRectF bar;
    qreal barRadius = 0;
    QRectF upper;
    QRectF lower;
    qreal outlineRadius = 0;
};

inline constexpr QSizeF kTrimGlyphSize { 16, 14 };
inline constexpr qreal kTrimOutlineWidth = 1.35;

// The shapes in a canvas of `size`, from its top-left corner. Pure.
TrimGlyphShapes trimGlyphShapes(TrimSide side, QSizeF size = kTrimGlyphSize);

// Draws the glyph at 16 x 14 centred in `frame`, the bar filled and the outlines stroked in
// `color`.
void paintTrimGlyph(QPainter& painter, TrimSide side, const QRectF& frame, const QColor& color);

} // namespace TimelineToolIcons

} // namespace velotrine
