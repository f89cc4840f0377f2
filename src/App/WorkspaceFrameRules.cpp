#include "App/WorkspaceFrameRules.h"

#include <algorithm>

namespace velotrine::WorkspaceFrameRules {

namespace {

constexpr double kCapWidthFraction = 0.94;
constexpr double kCapHeightFraction = 0.92;
constexpr double kEditorWidthFraction = 0.8;
constexpr double kEditorHeightFraction = 0.9;

} // namespace

QRectF fallbackUsableArea() { return QRectF(0, 0, 1600, 1000); }

bool isTooSmall(const QSizeF& size)
{
    return size.width() + 0.5 < kComfortableWidth || size.height() + 0.5 < kComfortableHeight;
}

QRectF keptInside(const QRectF& frame, const QRectF& area)
{
    // QRectF's right() and bottom() are x + width and y + height.
    const double x = std::max(area.left(), std::min(frame.x(), area.right() - frame.width()));
    const double y = std::max(area.top(), std::min(frame.y(), area.bottom() - frame.height()));
    return QRectF(x, y, frame.width(), frame.height());
}

QRectF comfortableFrame(const QRectF& frame, const QRectF& area)
{
    if (!isTooSmall(frame.size()))
        return frame;
    const double width = std::min(area.width() * kCapWidthFraction, std::max(frame.width(), kComfortableWidth));
    const double height = std::min(area.height() * kCapHeightFraction, std::max(frame.height(), kComfortableHeight));
    return keptInside(QRectF(frame.x(), frame.y(), width, height), area);
}

QRectF routeFrame(AppRoute route, const QRectF& area)
{
    QSizeF size;
    if (route == AppRoute::editor)
        size = QSizeF(area.width() * kEditorWidthFraction, area.height() * kEditorHeightFraction);
    else
        size = QSizeF(std::min(area.width() * kCapWidthFraction, kDefaultWidth),
            std::min(area.height() * kCapHeightFraction, kDefaultHeight));
    const QPointF centre = area.center();
    return keptInside(
        QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()), area);
}

} // namespace velotrine::WorkspaceFrameRules
