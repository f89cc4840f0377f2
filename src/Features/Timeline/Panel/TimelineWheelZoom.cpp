#include "Features/Timeline/Panel/TimelineWheelZoom.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TimelineWheelZoom {

bool zooms(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::AltModifier | Qt::ControlModifier)) && !(modifiers & Qt::MetaModifier);
}

double travel(QPoint pixelDelta, QPoint angleDelta)
{
    if (!pixelDelta.isNull()) {
        const double d = pixelDelta.y();
        return std::abs(d) < 0.01 ? pixelDelta.x() : d;
    }
    const double d = angleDelta.y() / 120.0 * 12;
    return std::abs(d) < 0.01 ? angleDelta.x() / 120.0 * 12 : d;
}

std::optional<double> factorForTravel(double d)
{
    if (!(std::abs(d) > 0.05))
        return std::nullopt;
    return std::pow(2.0, 0.032 * std::clamp(d, -32.0, 32.0));
}

std::optional<double> pinchFactor(double value)
{
    const double d = pinchTravel(value);
    if (!(std::abs(d) > 0.01))
        return std::nullopt;
    return std::pow(2.0, 0.032 * std::clamp(d, -32.0, 32.0));
}

std::optional<double> factor(QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers modifiers)
{
    if (!zooms(modifiers))
        return std::nullopt;
    return factorForTravel(travel(pixelDelta, angleDelta));
}

} // namespace velotrine::TimelineWheelZoom
