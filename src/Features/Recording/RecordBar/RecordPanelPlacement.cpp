#include "Features/Recording/RecordBar/RecordPanelPlacement.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double clampAxis(double value, double extent, double low, double high)
{
    const double lo = low + RecordPanelPlacement::kMargin;
    const double hi = high - extent - RecordPanelPlacement::kMargin;
    return std::min(std::max(lo, hi), std::max(value, lo));
}

QPointF clampInto(QPointF origin, QSizeF size, const QRectF& usable)
{
    return { clampAxis(origin.x(), size.width(), usable.left(), usable.left() + usable.width()),
        clampAxis(origin.y(), size.height(), usable.top(), usable.top() + usable.height()) };
}

// Contains with the right and bottom edges open, as screens tile.
bool holds(const QRectF& rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top()
        && point.y() < rect.top() + rect.height();
}

const RecordPanelScreens::Screen* placementMainScreen(const RecordPanelScreens& screens)
{
    if (screens.screens.isEmpty())
        return nullptr;
    if (screens.primary >= 0 && screens.primary < screens.screens.size())
        return &screens.screens[screens.primary];
    return &screens.screens.front();
}

std::optional<double> number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double result = value.toDouble();
        if (std::isfinite(result))
            return result;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QPointF RecordPanelPlacement::clampOrigin(QPointF origin, QSizeF size, const RecordPanelScreens& screens)
{
    if (screens.screens.isEmpty())
        return origin;
    const QPointF centre = origin + QPointF(size.width() / 2, size.height() / 2);
    for (const RecordPanelScreens::Screen& screen : screens.screens)
        if (holds(screen.usable, centre))
            return clampInto(origin, size, screen.usable);
    for (const RecordPanelScreens::Screen& screen : screens.screens)
        if (holds(screen.frame, origin))
            return clampInto(origin, size, screen.usable);
    return clampInto(origin, size, placementMainScreen(screens)->usable);
}

std::optional<QPointF> RecordPanelPlacement::originNearTop(QSizeF size, const RecordPanelScreens& screens)
{
    const RecordPanelScreens::Screen* screen = placementMainScreen(screens);
    if (!screen)
        return std::nullopt;
    return QPointF(screen->usable.center().x() - size.width() / 2, screen->usable.top() + kTopGap);
}

std::optional<QPointF> RecordPanelPlacement::originBesideTarget(
    QRectF target, QSizeF size, const RecordPanelScreens& screens)
{
    if (target.width() <= kMargin || target.height() <= kMargin || size.isEmpty())
        return std::nullopt;
    QRectF bounds = target;
    bool found = false;
    for (const RecordPanelScreens::Screen& screen : screens.screens) {
        if (holds(screen.frame, target.center())) {
            bounds = screen.usable;
            found = true;
            break;
        }
    }
    if (!found)
        if (const RecordPanelScreens::Screen* screen = placementMainScreen(screens))
            bounds = screen->usable;
    const double y = target.top() + kMargin;
    double x = target.left() - size.width() - kTargetGap;
    if (x < bounds.left() + kMargin)
        x = std::min(target.left() + kTargetGap,
            std::max(target.left() + kMargin, target.left() + target.width() - size.width() - kMargin));
    return clampInto({ x, y }, size, bounds);
}

QSizeF RecordPanelPlacement::showSize(QSizeF fitting, QSizeF minimum)
{
    QSizeF size = fitting;
    if (fitting.width() < kMinimumFitting || fitting.height() < kMinimumFitting)
        size = QSizeF(72, 560);
    return { std::max(size.width(), minimum.width()), std::max(size.height(), minimum.height()) };
}

QSizeF RecordPanelPlacement::fitSize(QSizeF requested, QSizeF fitting)
{
    const bool laidOut = fitting.width() >= kMinimumFitting && fitting.height() >= kMinimumFitting;
    const QSizeF candidate = laidOut ? fitting : requested;
    const double width = std::max(candidate.width(), requested.width());
    const double height = requested.height() < kExactHeightBelow || candidate.height() <= requested.height()
        ? requested.height()
        : candidate.height();
    return { width, height };
}

bool RecordPanelPlacement::needsResize(QSizeF current, QSizeF target)
{
    return std::abs(current.width() - target.width()) >= kIgnoredChange
        || std::abs(current.height() - target.height()) >= kIgnoredChange;
}

std::optional<QPointF> RecordPanelPlacement::parseOrigin(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = stored.toMap();
    const std::optional<double> x = number(map.value(QStringLiteral("x")));
    const std::optional<double> y = number(map.value(QStringLiteral("y")));
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

} // namespace velotrine
