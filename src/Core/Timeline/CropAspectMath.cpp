#include "Core/Timeline/CropAspectMath.h"

#include <algorithm>
#include <cmath>

namespace velotrine::CropAspectMath {

double normalisedRatio(double displayAspect, const QSizeF& mediaSize)
{
    const double aspect = mediaSize.width() / std::max(mediaSize.height(), 1.0);
    return displayAspect / std::max(aspect, 0.0001);
}

QRectF sanitizeFree(const QRectF& rect)
{
    const double width = std::min(std::max(rect.width(), kMinimumSide), 1.0);
    const double height = std::min(std::max(rect.height(), kMinimumSide), 1.0);
    const double x = std::min(std::max(rect.x(), 0.0), 1 - width);
    const double y = std::min(std::max(rect.y(), 0.0), 1 - height);
    return { x, y, width, height };
}

QRectF growToRatio(const QRectF& rect, double k)
{
    double width = rect.width();
    double height = rect.height();
    if (width <= 0.01 || height <= 0.01) {
        width = std::max(width, 0.15);
        height = width / k;
    } else if (width / std::max(height, 0.001) > k) {
        height = width / k;
    } else {
        width = height * k;
    }
    return { rect.x(), rect.y(), width, height };
}

QRectF sanitize(const QRectF& rect, double displayAspect, const QSizeF& mediaSize)
{
    const double k = normalisedRatio(displayAspect, mediaSize);
    const QRectF grown = growToRatio(rect, k);
    double width = grown.width();
    double height = grown.height();
    if (width > 1) {
        width = 1;
        height = 1 / k;
    }
    if (height > 1) {
        height = 1;
        width = k;
    }
    width = std::min(std::max(width, kMinimumSide), 1.0);
    height = width / k;
    if (height > 1) {
        height = 1;
        width = k;
    }
    const double x = std::min(std::max(rect.x(), 0.0), 1 - width);
    const double y = std::min(std::max(rect.y(), 0.0), 1 - height);
    return { x, y, width, height };
}

QRectF fittedRect(double displayAspect, const QSizeF& mediaSize, const QRectF& around)
{
    const double k = normalisedRatio(displayAspect, mediaSize);
    const double area = std::max(around.width() * around.height(), 0.04);
    double width = std::sqrt(area * k);
    double height = width / k;
    if (width > 1) {
        width = 1;
        height = 1 / k;
    }
    if (height > 1) {
        height = 1;
        width = k;
    }
    width = std::min(std::max(width, 0.08), 1.0);
    height = std::min(std::max(height, 0.08), 1.0);
    const QPointF centre = around.center();
    return sanitize(QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height), displayAspect, mediaSize);
}

} // namespace velotrine::CropAspectMath
