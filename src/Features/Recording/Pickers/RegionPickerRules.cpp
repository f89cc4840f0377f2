#include "Features/Recording/Pickers/RegionPickerRules.h"

#include <algorithm>
#include <cmath>

namespace velotrine::RegionPickerRules {

ResizeEdge hitTestEdge(const QRectF& rect, QPointF point)
{
    const bool top = std::abs(point.y() - rect.top()) < kEdgeGrabDistance;
    const bool bottom = std::abs(point.y() - rect.bottom()) < kEdgeGrabDistance;
    const bool right = std::abs(point.x() - rect.right()) < kEdgeGrabDistance;
    const bool left = std::abs(point.x() - rect.left()) < kEdgeGrabDistance;
    if (top && right)
        return ResizeEdge::ne;
    if (top && left)
        return ResizeEdge::nw;
    if (bottom && right)
        return ResizeEdge::se;
    if (bottom && left)
        return ResizeEdge::sw;
    // A rectangle under twice the grab distance high: the top edge wins.
    if (top)
        return ResizeEdge::n;
    if (bottom)
        return ResizeEdge::s;
    if (right)
        return ResizeEdge::e;
    if (left)
        return ResizeEdge::w;
    return ResizeEdge::move;
}

QRectF resized(const QRectF& rect, ResizeEdge edge, QPointF point)
{
    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();
    QRectF result = rect;
    const bool north = edge == ResizeEdge::n || edge == ResizeEdge::ne || edge == ResizeEdge::nw;
    const bool south = edge == ResizeEdge::s || edge == ResizeEdge::se || edge == ResizeEdge::sw;
    const bool east = edge == ResizeEdge::e || edge == ResizeEdge::ne || edge == ResizeEdge::se;
    const bool west = edge == ResizeEdge::w || edge == ResizeEdge::nw || edge == ResizeEdge::sw;
    if (north) {
        const double y = std::min(bottom - kMinimumSide, point.y());
        result.setY(y);
        result.setHeight(bottom - y);
    }
    if (south)
        result.setHeight(std::max(point.y() - top, kMinimumSide));
    if (east)
        result.setWidth(std::max(point.x() - left, kMinimumSide));
    if (west) {
        const double x = std::min(right - kMinimumSide, point.x());
        result.setX(x);
        result.setWidth(right - x);
    }
    return result;
}

QRectF clamped(const QRectF& rect, QSizeF bounds)
{
    if (!std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return rect;
    const double width = std::min(rect.width(), bounds.width());
    const double height = std::min(rect.height(), bounds.height());
    double x = rect.x();
    double y = rect.y();
    if (std::abs(x) < kSnapDistance)
        x = 0;
    if (std::abs(x + width - bounds.width()) < kSnapDistance)
        x = bounds.width() - width;
    if (std::abs(y) < kSnapDistance)
        y = 0;
    if (std::abs(y + height - bounds.height()) < kSnapDistance)
        y = bounds.height() - height;
    x = std::max(0.0, std::min(bounds.width() - width, x));
    y = std::max(0.0, std::min(bounds.height() - height, y));
    return QRectF(x, y, width, height);
}

bool isConfirmable(const QRectF& rect) { return rect.width() >= kMinimumSide && rect.height() >= kMinimumSide; }

std::optional<QRectF> actionBarFrame(const QRectF& rect, QSizeF bounds)
{
    if (!isConfirmable(rect))
        return std::nullopt;
    const double width = kBarSize.width();
    const double height = kBarSize.height();
    // The right margin wins on a screen too narrow for both.
    const double x = std::min(std::max(rect.center().x() - width / 2, kBarMargin), bounds.width() - width - kBarMargin);
    double y = 0;
    if (rect.bottom() + kBarGap + height <= bounds.height() - kBarMargin)
        y = rect.bottom() + kBarGap;
    else if (rect.top() - kBarGap - height >= kBarMargin)
        y = rect.top() - kBarGap - height;
    else
        y = std::max(bounds.height() - height - kBarMargin, kBarMargin);
    return QRectF(x, y, width, height);
}

QSizeF fittedPresetSize(QSizeF presetPixels, QSizeF screenSize, double backingScale)
{
    const double scale = std::max(1.0, backingScale);
    QSizeF size = presetPixels / scale;
    if (screenSize.width() <= 64 || screenSize.height() <= 64)
        return size;
    const double widthRatio = size.width() > 1 ? 0.9 * screenSize.width() / size.width() : 0.9 * screenSize.width();
    const double heightRatio
        = size.height() > 1 ? 0.9 * screenSize.height() / size.height() : 0.9 * screenSize.height();
    const double ratio = std::min(widthRatio, heightRatio);
    if (ratio < 1)
        size *= ratio;
    return QSizeF(std::max(size.width(), kMinimumSide), std::max(size.height(), kMinimumSide));
}

QString sizeLabel(QSizeF size)
{
    return QStringLiteral("%1 × %2")
        .arg(static_cast<long long>(std::round(size.width())))
        .arg(static_cast<long long>(std::round(size.height())));
}

QPointF sizeLabelBottomLeft(const QRectF& rect) { return QPointF(rect.center().x() - 40, rect.top() - 8); }

} // namespace velotrine::RegionPickerRules
