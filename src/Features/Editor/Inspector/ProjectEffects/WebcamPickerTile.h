#pragma once

#include <QRectF>

class QPainter;

namespace velotrine {

// What the webcam corner and shape tiles share: a radius-6 background of the primary colour
// (0.1 selected, 0.04 idle) and over the content the tile border (brandAccent 2 px selected,
// the primary colour at 0.14 1 px idle). Main thread.
namespace WebcamPickerTile {

inline constexpr qreal kCornerRadius = 6;
inline constexpr qreal kIdleBorderOpacity = 0.14;
inline constexpr int kSpacing = 6;

void paintBackground(QPainter& painter, const QRectF& tile, bool selected);
void paintBorder(QPainter& painter, const QRectF& tile, bool selected);

} // namespace WebcamPickerTile

} // namespace velotrine
