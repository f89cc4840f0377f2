#include "Platform/Capture/CaptureStreamConfiguration.h"

#include "Core/Utilities/SystemError.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// Whole pixels covering the rectangle; values far beyond any screen are pinned first so
// the conversion to int stays defined.
QRect coveringPixels(const QRectF& rect)
{
    static constexpr double limit = 1 << 28;
    auto pin = [](double value) { return std::clamp(value, -limit, limit); };
    const QRectF normal = rect.normalized();
    const int left = int(std::floor(pin(normal.left())));
    const int top = int(std::floor(pin(normal.top())));
    const int right = int(std::ceil(pin(normal.right())));
    const int bottom = int(std::ceil(pin(normal.bottom())));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

QRect captureArea(
    const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration, const QRect& screenBounds)
{
    QRect display = screenBounds;
    if (isFinite(filter.displayFrame) && !filter.displayFrame.isEmpty())
        display = coveringPixels(filter.displayFrame).intersected(screenBounds);
    QRect area = display;
    if (configuration.sourceRect) {
        if (!isFinite(*configuration.sourceRect))
            throw SystemError(
                SystemError::generalDomain, 0, QStringLiteral("The capture region is not a finite rectangle"));
        area = coveringPixels(configuration.sourceRect->translated(display.topLeft())).intersected(display);
    }
    if (area.isEmpty())
        throw SystemError(SystemError::generalDomain, 0, QStringLiteral("The capture region lies outside the display"));
    return area;
}

} // namespace velotrine
