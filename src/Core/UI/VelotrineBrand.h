#pragma once

#include <QColor>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>

namespace velotrine::VelotrineBrand {

// The three brand colours; the same in every appearance.
QColor pink(); // #E7226C
QColor mid(); // #A4197C
QColor deep(); // #590E8E

// The brand surface: pink, mid and deep as one linear gradient from the top-left corner
// of `rect` to its bottom-right corner.
QLinearGradient gradient(const QRectF& rect);

} // namespace velotrine::VelotrineBrand
