#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <optional>

class QWidget;

namespace velotrine {

// How a still keeps its aspect in a frame: fit inside it or fill it (cut at the sides).
enum class ContentMode { fit, fill };

// Draws a picture into a frame: stretched to it without a mode, else with its own aspect
// fitted or filling (clipped to the frame), centred. Nothing for a null picture.
void paintStill(QPainter& painter, const QRectF& frame, const QImage& image, std::optional<ContentMode> mode);

// Paints a widget through an offscreen picture of its device pixels: the shared drawing code
// masks through offscreen layers, which needs a device of pixel ratio 1. `draw` gets a
// painter in the widget's own coordinates. Main thread, from paintEvent.
void paintThroughBuffer(QWidget& widget, const std::function<void(QPainter&)>& draw);

} // namespace velotrine
