#include "Core/Timeline/CanvasResizeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velotrine {

namespace {

using Corner = CanvasResizeGeometry::Corner;
using Edge = CanvasResizeGeometry::Edge;

double clampedCentre(double value)
{
    return std::clamp(value, CanvasResizeGeometry::kMinimumCentre, CanvasResizeGeometry::kMaximumCentre);
}

double limitedSide(double value, double minimum)
{
    return std::min(std::max(value, minimum), CanvasResizeGeometry::kMaximumSide);
}

} // namespace

CanvasResizeGeometry::Delta CanvasResizeGeometry::windowDelta(const Start& start, QPointF point, bool lockToWidth)
{
    const double rawX = point.x() - start.point.x();
    const double rawY = point.y() - start.point.y();
    Delta delta;
    delta.lockToWidth = lockToWidth;
    if (std::abs(rawX) + std::abs(rawY) < kAspectDecisionPoints)
        delta.lockToWidth = std::abs(rawX) >= std::abs(rawY);
    // Divided by the canvas sides first, turned second, as the chrome has always done.
    const double k = std::max(start.viewScale, 0.001);
    const double ux = rawX / std::max(1.0, start.canvasSize.width() * k);
    const double uy = rawY / std::max(1.0, start.canvasSize.height() * k);
    const double a = -start.pose.rotation * std::numbers::pi / 180;
    delta.dx = ux * std::cos(a) - uy * std::sin(a);
    delta.dy = uy * std::cos(a) + ux * std::sin(a);
    return delta;
}

LayerTransform CanvasResizeGeometry::cornerResize(
    const Start& start, Corner corner, const Delta& delta, bool fromCentre)
{
    const LayerTransform& p = start.pose;
    const double cx = p.x;
    const double cy = p.y;
    const double w0 = p.width;
    const double h0 = p.height;
    double left = cx - w0 / 2;
    double top = cy - h0 / 2;
    double right = cx + w0 / 2;
    double bottom = cy + h0 / 2;
    const bool movesLeft = corner == Corner::topLeading || corner == Corner::bottomLeading;
    const bool movesTop = corner == Corner::topLeading || corner == Corner::topTrailing;
    if (movesLeft) {
        left += delta.dx;
        if (fromCentre)
            right = 2 * cx - left;
    } else {
        right += delta.dx;
        if (fromCentre)
            left = 2 * cx - right;
    }
    if (movesTop) {
        top += delta.dy;
        if (fromCentre)
            bottom = 2 * cy - top;
    } else {
        bottom += delta.dy;
        if (fromCentre)
            top = 2 * cy - bottom;
    }
    // Dragging past the opposite side flips the box rather than giving it a negative size.
    double ex = std::min(left, right);
    double ey = std::min(top, bottom);
    double dxMax = std::max(left, right);
    double dyMax = std::max(top, bottom);
    const double sizeW = std::max(dxMax - ex, start.minWidth);
    const double sizeH = std::max(dyMax - ey, start.minHeight);
    if (start.keepAspect) {
        const double aspect = std::max(w0, kAspectSideFloor) / std::max(h0, kAspectSideFloor);
        double width = sizeW;
        double height = sizeH;
        if (delta.lockToWidth)
            height = std::max(start.minHeight, sizeW / aspect);
        else
            width = std::max(start.minWidth, aspect * sizeH);
        if (fromCentre) {
            ex = cx - width / 2;
            ey = cy - height / 2;
            dxMax = cx + width / 2;
            dyMax = cy + height / 2;
        } else {
            switch (corner) {
            case Corner::topLeading:
                ex = dxMax - width;
                ey = dyMax - height;
                break;
            case Corner::bottomTrailing:
                dxMax = ex + width;
                dyMax = ey + height;
                break;
            case Corner::topTrailing:
                ey = dyMax - height;
                dxMax = ex + width;
                break;
            case Corner::bottomLeading:
                ex = dxMax - width;
                dyMax = ey + height;
                break;
            }
        }
    }
    const double w = limitedSide(dxMax - ex, start.minWidth);
    const double h = limitedSide(dyMax - ey, start.minHeight);
    double x = cx;
    double y = cy;
    if (!fromCentre) {
        // The side opposite the dragged corner stays put.
        x = movesLeft ? dxMax - w / 2 : ex + w / 2;
        y = movesTop ? dyMax - h / 2 : ey + h / 2;
    }
    LayerTransform result = p;
    result.x = clampedCentre(x);
    result.y = clampedCentre(y);
    result.width = w;
    result.height = h;
    return result;
}

LayerTransform CanvasResizeGeometry::edgeResize(const Start& start, Edge edge, const Delta& delta, bool fromCentre)
{
    const LayerTransform& p = start.pose;
    const double cx = p.x;
    const double cy = p.y;
    double left = cx - p.width / 2;
    double top = cy - p.height / 2;
    double right = cx + p.width / 2;
    double bottom = cy + p.height / 2;
    switch (edge) {
    case Edge::top:
        top += delta.dy;
        if (fromCentre)
            bottom = 2 * cy - top;
        break;
    case Edge::bottom:
        bottom += delta.dy;
        if (fromCentre)
            top = 2 * cy - bottom;
        break;
    case Edge::leading:
        left += delta.dx;
        if (fromCentre)
            right = 2 * cx - left;
        break;
    case Edge::trailing:
        right += delta.dx;
        if (fromCentre)
            left = 2 * cx - right;
        break;
    }
    LayerTransform result = p;
    result.width = limitedSide(std::abs(right - left), start.minWidth);
    result.height = limitedSide(std::abs(bottom - top), start.minHeight);
    // On the moved box's midpoint, before the limits: a box at its minimum stays centred there.
    result.x = clampedCentre(fromCentre ? cx : (left + right) / 2);
    result.y = clampedCentre(fromCentre ? cy : (top + bottom) / 2);
    return result;
}

} // namespace velotrine
