#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace velotrine {

// The magnifier at the corner being dragged: a circle of `diameter` px showing the still at
// `zoom` (its shorter side zoom × diameter px) with the focus in the middle, a crosshair, an
// accent dot and two rings over a soft shadow. Only the part of the still inside the circle
// is drawn. Main thread.
namespace CropCornerLoupe {

// The still's pixels the circle's square shows for a focus (clamped to 0…1).
QRectF sourceRect(QSizeF imageSize, QPointF focusNorm, double zoom, double diameter);
// Draws the loupe centred on `centre`.
void paint(QPainter& painter, const QImage& image, QPointF focusNorm, QPointF centre, double zoom, double diameter);

} // namespace CropCornerLoupe

} // namespace velotrine
