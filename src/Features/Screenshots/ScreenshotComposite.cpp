#include "Features/Screenshots/ScreenshotComposite.h"

#include "Core/Models/ColorHex.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine::ScreenshotComposite {

namespace {

using ScreenshotEditorModel::Annotation;
using ScreenshotEditorModel::Tool;

QColor markColor(const Annotation& mark)
{
    if (const std::optional<QColor> color = ColorHex::nsColor(mark.colorHex))
        return *color;
    return VelotrineTheme::systemColor(
        mark.tool == Tool::highlight ? VelotrineTheme::SystemColor::yellow : VelotrineTheme::SystemColor::red);
}

QPen strokePen(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

QPainterPath arrowPath(QPointF start, QPointF end, double minHead, double maxHead)
{
    QPainterPath path(start);
    path.lineTo(end);
    const QPointF delta = end - start;
    const double length = std::hypot(delta.x(), delta.y());
    if (length <= 1)
        return path;
    const double angle = std::atan2(delta.y(), delta.x());
    const double head = std::clamp(0.22 * length, minHead, maxHead);
    constexpr double kHalfAngle = std::numbers::pi / 7;
    path.moveTo(end - head * QPointF(std::cos(angle - kHalfAngle), std::sin(angle - kHalfAngle)));
    path.lineTo(end);
    path.lineTo(end - head * QPointF(std::cos(angle + kHalfAngle), std::sin(angle + kHalfAngle)));
    return path;
}

double exportFontSize(double fontSize, double imageHeight, double referenceHeight)
{
    return std::max(
        12.0, std::min(0.08 * imageHeight, imageHeight / std::max(0.5 * referenceHeight, 360.0) * fontSize));
}

void drawExportAnnotation(QPainter& painter, const Annotation& mark, QSizeF imageSize, double referenceHeight)
{
    const double width = imageSize.width();
    const double height = imageSize.height();
    const QPointF start(mark.start.x() * width, mark.start.y() * height);
    const QPointF end(mark.end.x() * width, mark.end.y() * height);
    const QRectF box = QRectF(start, end).normalized();
    const QColor color = markColor(mark);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    switch (mark.tool) {
    case Tool::arrow:
        painter.setPen(strokePen(color, std::max(2.5, 0.0035 * height)));
        painter.drawPath(arrowPath(start, end, 12, 22));
        break;
    case Tool::rectangle:
    case Tool::circle:
        painter.setPen(strokePen(color, std::max(2.0, 0.003 * height)));
        if (mark.tool == Tool::rectangle)
            painter.drawRect(box);
        else
            painter.drawEllipse(box);
        break;
    case Tool::highlight: {
        // The lower edge stays; a thin mark grows upwards to 18 points.
        const double patchHeight = std::max(box.height(), 18.0);
        QColor fill = color;
        fill.setAlphaF(0.35f * fill.alphaF());
        painter.fillRect(QRectF(box.left(), box.bottom() - patchHeight, box.width(), patchHeight), fill);
        break;
    }
    case Tool::text: {
        const QString text = mark.text.isEmpty() ? QStringLiteral("Note") : mark.text;
        const QFont font
            = VelotrineTheme::systemFont(exportFontSize(mark.fontSize, height, referenceHeight), QFont::Bold);
        const QFontMetricsF metrics(font);
        const double textWidth = metrics.horizontalAdvance(text);
        const double textHeight = metrics.height();
        const double x = std::min(std::max(end.x(), 0.0), std::max(width - textWidth, 0.0));
        const double y = std::min(std::max(end.y(), 0.0), std::max(height - textHeight, 0.0));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        break;
    }
    case Tool::crop:
        break;
    }
    painter.restore();
}

QImage renderComposite(const QImage& image, const QList<Annotation>& shapes)
{
    if (image.isNull())
        return image;
    const double ratio = image.devicePixelRatio();
    const QSizeF points(image.width() / ratio, image.height() / ratio);
    if (points.width() <= 1 || points.height() <= 1)
        return image;
    // The picture's own pixels, whatever screen the editor is on.
    QImage composite(image.size(), QImage::Format_ARGB32_Premultiplied);
    if (composite.isNull())
        return image;
    composite.setDevicePixelRatio(ratio);
    QPainter painter(&composite);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Annotation& mark : shapes)
        drawExportAnnotation(painter, mark, points, std::max(1.0, points.height()));
    painter.end();
    return composite;
}

} // namespace velotrine::ScreenshotComposite
