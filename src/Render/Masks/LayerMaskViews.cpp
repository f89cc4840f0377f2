#include "Render/Masks/LayerMaskViews.h"

#include "Core/Models/ShapeClipStyle.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Platform/Imaging/GaussianBlur.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

const QColor kMaskWhite(255, 255, 255);

double deviceScale(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    return std::max(std::hypot(device.m11(), device.m12()), 0.01);
}

} // namespace

QPainterPath SoftMaskShapeView::path() const
{
    const QRectF rect(QPointF(0, 0), size);
    QPainterPath outline;
    switch (kind.kind) {
    case SoftMaskShape::Kind::rounded:
        outline = roundedRectPath(rect, std::max(kind.radius, 0.0));
        break;
    case SoftMaskShape::Kind::path:
        outline = kind.path;
        break;
    case SoftMaskShape::Kind::rectangle:
        outline.addRect(rect);
        break;
    case SoftMaskShape::Kind::circle:
        outline.addEllipse(rect);
        break;
    }
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

void SoftMaskShapeView::paint(QPainter& painter, QPointF origin) const
{
    if (feather > MaskFeather::kHardEdge) {
        FeatherMaskView { path(), size, feather, FeatherMaskBitmap::pad(feather), kind }.paint(painter, origin);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path().translated(origin), kMaskWhite);
    painter.restore();
}

SoftMaskShapeView FrameMaskShape::view() const
{
    SoftMaskShape shape;
    switch (transform.maskShape) {
    case LayerTransform::MaskShape::rectangle:
        shape = radius > 0.5 ? SoftMaskShape::rounded(radius) : SoftMaskShape::rectangle();
        break;
    case LayerTransform::MaskShape::rounded:
        shape = SoftMaskShape::rounded(std::max(radius, 0.0));
        break;
    case LayerTransform::MaskShape::circle:
        shape = SoftMaskShape::circle();
        break;
    case LayerTransform::MaskShape::path: {
        QPainterPath outline = ShapeClipStyle::path(transform.maskPathPoints, QRectF(QPointF(0, 0), size), true);
        shape = SoftMaskShape::outline(outline);
        break;
    }
    }
    return SoftMaskShapeView { shape, feather, size };
}

void FeatherMaskView::paint(QPainter& painter, QPointF origin) const
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (const std::optional<QImage> mask = FeatherMaskBitmap::make(path, size, feather, kind)) {
        painter.drawImage(
            QRectF(origin.x() - pad, origin.y() - pad, size.width() + 2 * pad, size.height() + 2 * pad), *mask);
    } else {
        QPainterPath filled = path.translated(origin);
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, kMaskWhite);
    }
    painter.restore();
}

void PathFeatherMask::apply(QPainter& painter, QPointF origin, const PaintContent& content) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    LayerMaskClip::drawClipped(painter, path.translated(origin), QRectF(origin, size), radius, std::nullopt, content);
    painter.restore();
}

double LayerFrameClipModifier::feather() const { return MaskFeather::radius(transform.maskFeather, boxW, boxH); }

bool LayerFrameClipModifier::masks() const { return feather() > MaskFeather::kHardEdge || clipsToBounds; }

void LayerFrameClipModifier::apply(QPainter& painter, QPointF origin, const PaintContent& content) const
{
    if (!masks()) {
        content(painter);
        return;
    }
    const SoftMaskShapeView mask = FrameMaskShape { transform, LayerFrameStyle::cornerRadius(transform, boxW, boxH),
        feather(), QSizeF(boxW, boxH) }
                                       .view();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    LayerMaskClip::drawClipped(
        painter, mask.path().translated(origin), QRectF(origin, mask.size), mask.feather, mask.kind, content);
    painter.restore();
}

std::optional<QRectF> ContentCropMarginClipModifier::visibleRect() const
{
    const LayerTransform::Crop crop = transform.sanitizedCrop();
    const double w = contentSize.width();
    const double h = contentSize.height();
    if (!(crop.left + crop.right + crop.top + crop.bottom > 0.001) || !(w > 1) || !(h > 1))
        return std::nullopt;
    return QRectF(crop.left * w, crop.top * h, std::max(1 - crop.left - crop.right, 0.05) * w,
        std::max(1 - crop.top - crop.bottom, 0.05) * h);
}

void ContentCropMarginClipModifier::apply(QPainter& painter, QPointF origin, const PaintContent& content) const
{
    const std::optional<QRectF> visible = visibleRect();
    if (!visible) {
        content(painter);
        return;
    }
    painter.save();
    painter.setClipRect(visible->translated(origin), Qt::IntersectClip);
    content(painter);
    painter.restore();
}

void ShapeDropShadow::paint(QPainter& painter, const QRectF& rect) const
{
    if (!(rect.width() > 0) || !(rect.height() > 0) || color.alpha() == 0)
        return;
    const double sigma = blurSigma();
    const double margin = std::ceil(3 * sigma) + 2;
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    const double scale = deviceScale(painter);
    const QSize pixels(std::clamp(int(std::ceil(area.width() * scale)), 1, 8192),
        std::clamp(int(std::ceil(area.height() * scale)), 1, 8192));
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull())
        return;
    shadow.fill(Qt::transparent);
    {
        QPainter offscreen(&shadow);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.scale(pixels.width() / area.width(), pixels.height() / area.height());
        offscreen.translate(-area.topLeft());
        offscreen.setPen(Qt::NoPen);
        offscreen.setBrush(color);
        if (isCircle)
            offscreen.drawEllipse(rect);
        else
            offscreen.drawPath(roundedRectPath(rect, std::max(cornerRadius, 0.0)));
    }
    gaussianBlur(shadow, sigma * pixels.width() / area.width(), EdgeMode::transparent);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area.translated(0, offsetY), shadow);
    painter.restore();
}

} // namespace velotrine
