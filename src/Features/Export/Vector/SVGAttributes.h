#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// The small text builders the SVG writer shares: number formats, escaping, colours, the
// transform that places a clip's local drawing on the canvas, path data and the attribute
// lists of rectangles and strokes. Numbers never depend on the process locale. Attribute lists
// have no leading or trailing blank. Pure functions; any thread.
namespace SVGExportService {

// Fixed "%.2f" and "%.4f" (a negative value rounding to zero keeps its sign), the shortest text
// that reads back ("1.0", "0.5", "1e-05"), and integers.
QString twoDecimal(double value);
QString fourDecimal(double value);
QString shortest(double value);
inline QString integer(long long value) { return QString::number(value); }

// An XML attribute value: &, <, >, " as entities, characters XML cannot hold dropped.
QString escaped(const QString& text);

// A stored colour as SVG and CSS can hold it: "#RRGGBB" or "#RRGGBBAA" in upper case, a fully
// transparent colour (the words clear, none and transparent among them) as "transparent", and
// anything unreadable as "#000000", as the renderer draws it. Never carries other text.
QString svgColor(const QString& stored);

// "l" and the first eight characters of the id's upper-case text.
QString elementID(const QUuid& id);

// The placement of an element drawn in the local box of `base` so that it shows in the pose of
// `transform`: the box centre, then a rotation in degrees (or, with useMatrix, the affine map a
// tilted pose gives at the centre), then the ratio of the two sizes (flips negate it; a base
// side below 0.0001 counts as 0.0001).
struct SVGPoseParts {
    double cx = 0;
    double cy = 0;
    double rotation = 0;
    std::optional<QTransform> matrix; // a, b, c, d of "matrix(a b c d 0 0)" (useMatrix only)
    double sx = 1;
    double sy = 1;
};
SVGPoseParts svgPoseParts(
    const LayerTransform& transform, const LayerTransform& base, int canvasW, int canvasH, bool useMatrix);
// The transform attribute's text: "translate(cx cy) rotate(r) scale(sx sy)" or, with useMatrix,
// "translate(cx cy) matrix(a b c d 0 0) scale(sx sy)", every number four-decimal.
QString svgPose(const LayerTransform& transform, const LayerTransform& base, int canvasW, int canvasH, bool useMatrix);

// The d attribute of a path: "M x y", "L x y", "C x1 y1 x2 y2 x y", and "Z" after a subpath that
// ends on its start point; coordinates two-decimal, no trailing blank, empty for an empty path.
QString pathData(const QPainterPath& path);

// x, y, width, height (and rx, ry above half a pixel) of a plain or evenly rounded rectangle;
// nothing for other kinds or when any corner has a radius of its own.
std::optional<QString> roundedRectAttributes(const ShapeClipStyle& style, const QRectF& rect);

// stroke, stroke-opacity, stroke-width (doubled when inside or outside), linecap, linejoin;
// paint-order for outside strokes and the clip path of an inside one.
QString strokeSVGAttributes(const ShapeClipStyle& style, const std::optional<QString>& clipPathID);

// The local box of a pose: its canvas box's size centred on the origin.
QRectF localBox(const LayerTransform& transform, int canvasW, int canvasH);

} // namespace SVGExportService

} // namespace velotrine
