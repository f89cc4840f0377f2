#include "Platform/Capture/CaptureCoordinateSpace.h"

#include <algorithm>

namespace velotrine {

const CaptureScreen* screenOfDisplay(const QList<CaptureScreen>& screens, std::uint32_t displayID)
{
    for (const CaptureScreen& screen : screens) {
        if (screen.displayID == displayID)
            return &screen;
    }
    return nullptr;
}

const CaptureScreen* mainScreen(const QList<CaptureScreen>& screens)
{
    for (const CaptureScreen& screen : screens) {
        if (screen.isMain)
            return &screen;
    }
    return screens.isEmpty() ? nullptr : &screens.front();
}

CaptureCoordinateSpace CaptureCoordinateSpace::resolving(
    const QRectF& contentRect, const std::optional<QRectF>& preferredFrame)
{
    const bool contentAtOrigin = contentRect.left() < 2 && contentRect.top() < 2;
    const bool contentUsable = contentRect.width() > 1 && contentRect.height() > 1;
    if (preferredFrame && contentAtOrigin && contentUsable && preferredFrame->width() > 1
        && preferredFrame->height() > 1) {
        const QRectF& preferred = *preferredFrame;
        const double x = preferred.left() + std::max((preferred.width() - contentRect.width()) * 0.5, 0.0);
        const double y = preferred.top() + std::max(preferred.height() - contentRect.height(), 0.0);
        return { QRectF(x, y, contentRect.width(), contentRect.height()) };
    }
    if (preferredFrame && (contentRect.width() <= 1 || contentRect.height() <= 1) && preferredFrame->width() > 1)
        return { *preferredFrame };
    return { contentRect };
}

QPointF CaptureCoordinateSpace::normalized(QPointF globalPoint) const
{
    const double x = (globalPoint.x() - quartzFrame.left()) / std::max(quartzFrame.width(), 1.0);
    const double y = (globalPoint.y() - quartzFrame.top()) / std::max(quartzFrame.height(), 1.0);
    return { std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0) };
}

double CaptureCoordinateSpace::primaryScreenHeight(const QList<CaptureScreen>& screens)
{
    for (const CaptureScreen& screen : screens) {
        if (screen.frame.topLeft() == QPointF(0, 0))
            return screen.frame.height();
    }
    const CaptureScreen* main = mainScreen(screens);
    return main ? main->frame.height() : 0;
}

double CaptureCoordinateSpace::primaryScreenHeight() { return primaryScreenHeight(currentCaptureScreens()); }

QRectF CaptureCoordinateSpace::cocoaRect(const QRectF& scFrame) { return scFrame; }

QRectF CaptureCoordinateSpace::cocoaFrame(
    std::uint32_t displayID, const QRectF& scFrame, const QList<CaptureScreen>& screens)
{
    if (const CaptureScreen* screen = screenOfDisplay(screens, displayID))
        return screen->frame;
    return cocoaRect(scFrame);
}

QRectF CaptureCoordinateSpace::cocoaFrame(std::uint32_t displayID, const QRectF& scFrame)
{
    return cocoaFrame(displayID, scFrame, currentCaptureScreens());
}

QPointF recordedPosition(const std::optional<CaptureCoordinateSpace>& space, QPointF globalPoint)
{
    return space ? space->normalized(globalPoint) : globalPoint;
}

} // namespace velotrine
