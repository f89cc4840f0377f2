#include "Features/Export/Vector/SVGAttributes.h"

#include "Core/Export/ExportText.h"
#include "Core/Models/ColorHex.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Render/Layers/LayerMotion.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace velotrine::SVGExportService {

namespace {

QString hexByte(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

// A projected point of the plane z = 0; a w below 0.00001 in magnitude counts as 1.
QPointF projected(const PoseMatrix& pose, double x, double y)
{
    const auto& m = pose.m;
    double w = x * m[0][3] + y * m[1][3] + m[3][3];
    if (std::abs(w) < 0.00001)
        w = 1;
    return { (x * m[0][0] + y * m[1][0] + m[3][0]) / w, (x * m[0][1] + y * m[1][1] + m[3][1]) / w };
}

} // namespace

QString twoDecimal(double value) { return fixedQText(value, 2); }
QString fourDecimal(double value) { return fixedQText(value, 4); }
QString shortest(double value) { return shortestFractionalQText(value); }

QString escaped(const QString& text) { return xmlAttributeText(text); }

QString svgColor(const QString& stored)
{
    const std::optional<QColor> color = ColorHex::nsColor(stored);
    if (!color)
        return QStringLiteral("#000000");
    if (color->alpha() == 0)
        return QStringLiteral("transparent");
    QString text = u'#' + hexByte(color->red()) + hexByte(color->green()) + hexByte(color->blue());
    if (color->alpha() != 255)
        text += hexByte(color->alpha());
    return text;
}

QString elementID(const QUuid& id) { return u'l' + uuidString(id).left(8); }

QRectF localBox(const LayerTransform& transform, int canvasW, int canvasH)
{
    const QRectF box = LayerMotion::box(transform, QSizeF(canvasW, canvasH));
    return { -box.width() / 2, -box.height() / 2, box.width(), box.height() };
}

SVGPoseParts svgPoseParts(
    const LayerTransform& transform, const LayerTransform& base, int canvasW, int canvasH, bool useMatrix)
{
    const QRectF box = LayerMotion::box(transform, QSizeF(canvasW, canvasH));
    SVGPoseParts parts;
    parts.cx = box.center().x();
    parts.cy = box.center().y();
    parts.sx = transform.width / std::max(base.width, 0.0001);
    parts.sy = transform.height / std::max(base.height, 0.0001);
    if (transform.flipHorizontal)
        parts.sx = -parts.sx;
    if (transform.flipVertical)
        parts.sy = -parts.sy;
    if (!useMatrix) {
        parts.rotation = transform.rotation;
        return parts;
    }
    const PoseMatrix pose = LayerMotion::poseMatrix(transform, box.size());
    const QPointF p0 = projected(pose, 0, 0);
    const QPointF p1 = projected(pose, 1, 0);
    const QPointF p2 = projected(pose, 0, 1);
    parts.matrix = QTransform(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), 0, 0);
    return parts;
}

QString svgPose(const LayerTransform& transform, const LayerTransform& base, int canvasW, int canvasH, bool useMatrix)
{
    const SVGPoseParts parts = svgPoseParts(transform, base, canvasW, canvasH, useMatrix);
    QString text = QStringLiteral("translate(") + fourDecimal(parts.cx) + u' ' + fourDecimal(parts.cy) + u')';
    if (parts.matrix) {
        const QTransform& m = *parts.matrix;
        text += QStringLiteral(" matrix(") + fourDecimal(m.m11()) + u' ' + fourDecimal(m.m12()) + u' '
            + fourDecimal(m.m21()) + u' ' + fourDecimal(m.m22()) + QStringLiteral(" 0 0)");
    } else {
        text += QStringLiteral(" rotate(") + fourDecimal(parts.rotation) + u')';
    }
    return text + QStringLiteral(" scale(") + fourDecimal(parts.sx) + u' ' + fourDecimal(parts.sy) + u')';
}

QString pathData(const QPainterPath& path)
{
    QString text;
    text.reserve(path.elementCount() * 16);
    const auto point = [&](double x, double y) { text += twoDecimal(x) + u' ' + twoDecimal(y) + u' '; };
    QPointF subpathStart;
    QPointF current;
    bool open = false;
    const auto closeIfReturned = [&] {
        if (open && current == subpathStart)
            text += QStringLiteral("Z ");
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            closeIfReturned();
            text += QStringLiteral("M ");
            point(e.x, e.y);
            subpathStart = current = QPointF(e.x, e.y);
            open = true;
        } else if (e.isLineTo()) {
            text += QStringLiteral("L ");
            point(e.x, e.y);
            current = QPointF(e.x, e.y);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            text += QStringLiteral("C ");
            point(e.x, e.y);
            point(c2.x, c2.y);
            point(end.x, end.y);
            current = QPointF(end.x, end.y);
            i += 2;
        }
    }
    closeIfReturned();
    return text.trimmed();
}

std::optional<QString> roundedRectAttributes(const ShapeClipStyle& style, const QRectF& rect)
{
    if (!ShapeClipStyle::supportsCornerRadius(style.kind))
        return std::nullopt;
    if (style.cornerRadiusTL || style.cornerRadiusTR || style.cornerRadiusBL || style.cornerRadiusBR)
        return std::nullopt;
    const double r = std::max(std::min(rect.width(), rect.height()) * style.cornerRadius, 0.0);
    QString text = QStringLiteral("x=\"") + twoDecimal(rect.left()) + QStringLiteral("\" y=\"") + twoDecimal(rect.top())
        + QStringLiteral("\" width=\"") + twoDecimal(rect.width()) + QStringLiteral("\" height=\"")
        + twoDecimal(rect.height()) + u'"';
    if (r > 0.5)
        text += QStringLiteral(" rx=\"") + twoDecimal(r) + QStringLiteral("\" ry=\"") + twoDecimal(r) + u'"';
    return text;
}

QString strokeSVGAttributes(const ShapeClipStyle& style, const std::optional<QString>& clipPathID)
{
    using Alignment = ShapeClipStyle::StrokeAlignment;
    const double width = style.strokeAlignment == Alignment::center ? style.strokeWidth : style.strokeWidth * 2;
    const bool round = style.strokeJoin == ShapeClipStyle::StrokeJoin::round;
    QString text = QStringLiteral("stroke=\"") + escaped(svgColor(style.strokeHex))
        + QStringLiteral("\" stroke-opacity=\"") + shortest(style.strokeOpacity) + QStringLiteral("\" stroke-width=\"")
        + twoDecimal(width) + QStringLiteral("\" stroke-linecap=\"")
        + (round ? QStringLiteral("round") : QStringLiteral("butt")) + QStringLiteral("\" stroke-linejoin=\"")
        + (round ? QStringLiteral("round") : QStringLiteral("miter")) + u'"';
    if (style.strokeAlignment == Alignment::outside)
        text += QStringLiteral(" paint-order=\"stroke fill\"");
    if (style.strokeAlignment == Alignment::inside && clipPathID)
        text += QStringLiteral(" clip-path=\"url(#") + *clipPathID + QStringLiteral(")\"");
    return text;
}

} // namespace velotrine::SVGExportService
