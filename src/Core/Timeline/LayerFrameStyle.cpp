#include "Core/Timeline/LayerFrameStyle.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/ShapeClipStyle.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kStyleFullFrameTolerance = 0.012;

// A number, or the fallback when it is not one.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

bool isFullFrame(const LayerTransform& t)
{
    return std::abs(t.width - 1) < kStyleFullFrameTolerance && std::abs(t.height - 1) < kStyleFullFrameTolerance
        && std::abs(t.x - 0.5) < kStyleFullFrameTolerance && std::abs(t.y - 0.5) < kStyleFullFrameTolerance;
}

} // namespace

std::optional<QColor> LayerFrameStyle::frameFillColor(const LayerTransform& transform)
{
    if (!transform.frameFillHex || transform.frameFillHex->isEmpty())
        return std::nullopt;
    return ColorHex::nsColor(*transform.frameFillHex).value_or(QColor(0, 0, 0));
}

QPainterPath roundedRectPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double limited = std::clamp(finiteOr(radius, 0.0), 0.0, std::min(rect.width(), rect.height()) / 2);
    if (limited <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, limited, limited);
    return path;
}

QRectF LayerFrameStyle::unitFrame(const LayerTransform& t, const QSizeF& canvasSize, std::optional<QRectF> fallback)
{
    if (fallback && isFullFrame(t))
        return *fallback;
    const double w = std::max(std::max(finiteOr(t.width, 0.05), 0.05) * canvasSize.width(), 8.0);
    const double h = std::max(std::max(finiteOr(t.height, 0.05), 0.05) * canvasSize.height(), 8.0);
    return QRectF(t.x * canvasSize.width() - w / 2, t.y * canvasSize.height() - h / 2, w, h);
}

LayerTransform LayerFrameStyle::transform(const QRectF& frame, const QSizeF& canvasSize)
{
    LayerTransform t = LayerTransform::identity;
    if (!(canvasSize.width() > 1 && canvasSize.height() > 1))
        return t;
    t.width = std::clamp(finiteOr(frame.width() / canvasSize.width(), 0.05), 0.05, 1.0);
    t.height = std::clamp(finiteOr(frame.height() / canvasSize.height(), 0.05), 0.05, 1.0);
    t.x = std::clamp(finiteOr(frame.center().x() / canvasSize.width(), 0.5), -0.45, 1.45);
    t.y = std::clamp(finiteOr(frame.center().y() / canvasSize.height(), 0.5), -0.45, 1.45);
    t.maskShape = LayerTransform::MaskShape::rounded;
    t.cornerRadius = 0.012;
    return t;
}

LayerFrameStyle::ContentLayout LayerFrameStyle::contentLayout(
    double boxW, double boxH, const LayerTransform& t, double mediaAspect)
{
    const LayerTransform::Crop crop = t.sanitizedCrop();
    const double visW = std::max(1 - crop.left - crop.right, 0.05);
    const double visH = std::max(1 - crop.top - crop.bottom, 0.05);
    const double visA = std::max(finiteOr(mediaAspect, 0.05), 0.05) * visW / visH;
    const double boxA = boxH < 1 ? boxW : boxW / boxH;
    const double ox = std::clamp(finiteOr(t.contentOffsetX, 0), -1.0, 1.0);
    const double oy = std::clamp(finiteOr(t.contentOffsetY, 0), -1.0, 1.0);
    ContentLayout layout;
    switch (t.contentFit) {
    case LayerTransform::ContentFit::fill:
        layout.width = boxW / visW;
        layout.height = boxH / visH;
        layout.offsetX = -crop.left * layout.width;
        layout.offsetY = -crop.top * layout.height;
        break;
    case LayerTransform::ContentFit::fit: {
        const double visibleW = visA > boxA ? boxW : boxH * visA;
        const double visibleH = visA > boxA ? boxW / visA : boxH;
        layout.width = visibleW / visW;
        layout.height = visibleH / visH;
        const double sx = boxW - visibleW;
        const double sy = boxH - visibleH;
        layout.offsetX = ox * sx / 2 + sx / 2 - crop.left * layout.width;
        layout.offsetY = oy * sy / 2 + sy / 2 - crop.top * layout.height;
        break;
    }
    case LayerTransform::ContentFit::cover: {
        const double visibleW = visA > boxA ? boxH * visA : boxW;
        const double visibleH = visA > boxA ? boxH : boxW / visA;
        layout.width = visibleW / visW;
        layout.height = visibleH / visH;
        layout.offsetX = (boxW - visibleW) / 2 - ox * std::max(visibleW - boxW, 0.0) / 2 - crop.left * layout.width;
        layout.offsetY = (boxH - visibleH) / 2 - oy * std::max(visibleH - boxH, 0.0) / 2 - crop.top * layout.height;
        break;
    }
    }
    return layout;
}

double LayerFrameStyle::cornerRadius(const LayerTransform& t, double boxW, double boxH)
{
    const double m = std::min(boxW, boxH);
    const double r = finiteOr(t.cornerRadius, 0);
    switch (t.maskShape) {
    case LayerTransform::MaskShape::rectangle:
        return r > 0.0001 && r * m > 0.5 ? r * m : 0.0;
    case LayerTransform::MaskShape::rounded:
        if (r <= 0.0001)
            return 0.0;
        return r * m > 0.5 ? r * m : 0.04 * m;
    case LayerTransform::MaskShape::circle:
        return 0.5 * m;
    case LayerTransform::MaskShape::path:
        return 0.0;
    }
    return 0.0;
}

QPainterPath LayerFrameStyle::maskPath(const LayerTransform& t, const QRectF& rect)
{
    const double radius = cornerRadius(t, rect.width(), rect.height());
    switch (t.maskShape) {
    case LayerTransform::MaskShape::rectangle:
        return roundedRectPath(rect, radius > 0.5 ? radius : 0.0);
    case LayerTransform::MaskShape::rounded:
        return roundedRectPath(rect, radius);
    case LayerTransform::MaskShape::circle: {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addEllipse(rect);
        return path;
    }
    case LayerTransform::MaskShape::path: {
        QPainterPath path = ShapeClipStyle::path(t.maskPathPoints, rect, true);
        path.setFillRule(Qt::WindingFill);
        return path;
    }
    }
    return {};
}

} // namespace velotrine
