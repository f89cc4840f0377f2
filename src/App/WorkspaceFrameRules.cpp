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

QRectF fittedInside(const QRectF& frame, const QRectF& area)
{
    const QSizeF size(std::min(frame.width(), area.width()), std::min(frame.height(), area.height()));
    return keptInside(QRectF(frame.topLeft(), size), area);
}

QSizeF decorationSize(const QSizeF& frame, const QSizeF& client)
{
    const auto side = [](double framed, double inner) { return framed > inner ? framed - inner : 0.0; };
    return QSizeF(side(frame.width(), client.width()), side(frame.height(), client.height()));
}

QSizeF clientSizeForFrame(const QSizeF& frame, const QSizeF& decoration, const QRectF& area)
{
    const auto side = [](double framed, double decorated, double usable) {
        return std::max(std::min(framed, usable) - decorated, 1.0);
    };
    return QSizeF(side(frame.width(), decoration.width(), area.width()),
        side(frame.height(), decoration.height(), area.height()));
}

QSizeF minimumContentSize(const QSizeF& chrome, const QRectF& area)
{
    // A side that fits keeps its minimum; one that does not yields to the cap, so the window
    // can still be moved and framed on the screen.
    const auto side = [](double minimum, double chrome, double usable, double capFraction) {
        return minimum + chrome <= usable ? minimum : std::max(usable * capFraction - chrome, 1.0);
    };
    return QSizeF(side(kMinimumContentWidth, chrome.width(), area.width(), kCapWidthFraction),
        side(kMinimumContentHeight, chrome.height(), area.height(), kCapHeightFraction));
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
