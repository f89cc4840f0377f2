#include "Render/Backgrounds/CanvasBackgroundPainter.h"

#include "Core/Models/ColorHex.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine::CanvasBackgroundPainter {

namespace {

// Fills the area with the brush inside rounded corners of `radius` (square below half a
// unit). Filling the rounded shape, not clipping to it, keeps the corners antialiased.
void fillArea(QPainter& painter, const QSizeF& size, double radius, const QBrush& brush)
{
    const QRectF area(QPointF(0, 0), size);
    if (radius <= 0.5) {
        painter.fillRect(area, brush);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(area, std::min(size.width() / 2, radius), std::min(size.height() / 2, radius));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, brush);
    painter.restore();
}

QSize pixelSize(const QSizeF& size) { return QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))); }

} // namespace

QColor backgroundColour(const CanvasSettings& canvas, GradientLook look)
{
    const std::optional<QColor> read = look == GradientLook::onScreen ? ColorHex::color(canvas.backgroundColorHex)
                                                                      : ColorHex::nsColor(canvas.backgroundColorHex);
    return read.value_or(QColor(0, 0, 0));
}

double cornerRadius(const CanvasSettings& canvas, double heightUnits)
{
    return heightUnits / double(std::max<std::int64_t>(canvas.height, 1)) * canvas.backgroundCornerRadius;
}

QRectF aspectFill(const QSizeF& pictureSize, const QSizeF& size)
{
    if (pictureSize.isEmpty())
        return QRectF(QPointF(0, 0), size);
    const double scale = std::max(size.width() / pictureSize.width(), size.height() / pictureSize.height());
    const QSizeF filled = pictureSize * scale;
    return QRectF(QPointF((size.width() - filled.width()) / 2, (size.height() - filled.height()) / 2), filled);
}

void draw(QPainter& painter, const CanvasSettings& canvas, const QSizeF& size, const QImage& media, GradientLook look)
{
    using Kind = CanvasSettings::BackgroundKind;
    if (size.isEmpty())
        return;
    const QRectF area(QPointF(0, 0), size);
    const double radius = cornerRadius(canvas, size.height());
    switch (canvas.backgroundKind) {
    case Kind::transparent:
        return;
    case Kind::solid:
    case Kind::blur:
        // The export cuts its finished frame at the corners; on screen the fill is rounded.
        if (look == GradientLook::onScreen)
            fillArea(painter, size, radius, backgroundColour(canvas, look));
        else
            painter.fillRect(area, backgroundColour(canvas, look));
        return;
    case Kind::gradient: {
        const QImage picture = CanvasGradientPainter::cachedBackground(canvas.gradientSpec, pixelSize(size), look);
        if (radius <= 0.5)
            painter.drawImage(area, picture, area);
        else
            fillArea(painter, size, radius, QBrush(picture));
        return;
    }
    case Kind::image:
    case Kind::video:
    case Kind::wallpaper: {
        if (media.isNull()) {
            fillArea(painter, size, radius, backgroundColour(canvas, look));
            return;
        }
        fillArea(painter, size, radius, QBrush(mediaArea(backgroundColour(canvas, look), size, media)));
        return;
    }
    }
}

QImage mediaArea(const QColor& colour, const QSizeF& size, const QImage& media)
{
    QImage area(pixelSize(size), QImage::Format_ARGB32_Premultiplied);
    if (area.isNull())
        return area;
    area.fill(colour);
    QPainter painter(&area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(aspectFill(QSizeF(media.size()), size), media);
    return area;
}

void drawMediaArea(
    QPainter& painter, const CanvasSettings& canvas, const QSizeF& size, const QImage& area, GradientLook look)
{
    if (size.isEmpty())
        return;
    // An area made for another size (the canvas was resized) is drawn as a medium until the
    // area of this size is in.
    if (area.isNull() || area.size() != pixelSize(size)) {
        draw(painter, canvas, size, area, look);
        return;
    }
    fillArea(painter, size, cornerRadius(canvas, size.height()), QBrush(area));
}

} // namespace velotrine::CanvasBackgroundPainter
