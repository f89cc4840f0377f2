#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace velotrine {

// The canvas background as every exporter draws it, and the preview where it shows the
// export's look: one entry point for every background kind.
namespace CanvasBackgroundPainter {

// Draws the background of `canvas` over (0, 0, size), y down, into what lies under it:
//   solid, blur     the background colour (on screen inside the rounded corners);
//   gradient        the gradient or mesh (from the shared background cache), inside the
//                   background's rounded corners;
//   image, video,   the background colour and over it `media` filling the area (centred,
//   wallpaper       cut on one axis), inside the rounded corners;
//   transparent     nothing.
// `media` is the picture for the frame's time, already blurred by whoever decoded it; a null
// image leaves the colour alone. Colours that do not read are black. On screen, colours are
// read as the views read them (ColorHex::color) and the gradient takes its on-screen look
// with grain; the export reads them as the drawing code does (ColorHex::nsColor). Any thread.
void draw(QPainter& painter, const CanvasSettings& canvas, const QSizeF& size, const QImage& media = {},
    GradientLook look = GradientLook::exported);

// The background colour as `look` reads it; black when it does not read.
QColor backgroundColour(const CanvasSettings& canvas, GradientLook look = GradientLook::exported);

// The corner radius of the background fill at this drawing's scale: the stored radius is in
// canvas pixels, the drawing `heightUnits` high.
double cornerRadius(const CanvasSettings& canvas, double heightUnits);

// What draw fills an image, video or wallpaper background's area with: `colour` under
// `media` filling (0, 0, size), at whole pixels. Made ahead (off the paint), it is drawn by
// drawMediaArea. Any thread.
QImage mediaArea(const QColor& colour, const QSizeF& size, const QImage& media);

// Draws an area made by mediaArea at this size (of the colour backgroundColour reads in
// `look`) as draw would draw its medium; an area of another size, or none, as draw does.
void drawMediaArea(QPainter& painter, const CanvasSettings& canvas, const QSizeF& size, const QImage& area,
    GradientLook look = GradientLook::exported);

// Where a picture of `pictureSize` lands to fill (0, 0, size) without bars, centred.
QRectF aspectFill(const QSizeF& pictureSize, const QSizeF& size);

} // namespace CanvasBackgroundPainter

} // namespace velotrine
