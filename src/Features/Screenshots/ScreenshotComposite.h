#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace velotrine {

// What leaves the screenshot editor: the picture with its marks burnt in, at the picture's
// own pixel size. Any thread (the fonts are Qt's).
namespace ScreenshotComposite {

// The arrow's shaft from start to end and, when it is longer than 1, an open V head whose
// length is 0.22 × the length clamped to minHead…maxHead, at ±π/7. The canvas uses 10…18,
// the composite 12…22.
QPainterPath arrowPath(QPointF start, QPointF end, double minHead, double maxHead);

// A copy of `image` (same pixel size and device pixel ratio) with every mark drawn in list
// order. An image of 1 point or less in a side comes back unchanged; a null one as it is.
QImage renderComposite(const QImage& image, const QList<ScreenshotEditorModel::Annotation>& shapes);

// One mark on a painter working in image points (y down) over an image of `imageSize`
// points; `referenceHeight` scales text.
void drawExportAnnotation(
    QPainter& painter, const ScreenshotEditorModel::Annotation& mark, QSizeF imageSize, double referenceHeight);

// The font size a text mark is drawn at: max(12, min(0.08 H, H ÷ max(0.5 Rh, 360) × size)).
double exportFontSize(double fontSize, double imageHeight, double referenceHeight);

} // namespace ScreenshotComposite

} // namespace velotrine
