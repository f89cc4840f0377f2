#include "Core/Persistence/LegacyValues.h"

#include <cmath>
#include <limits>

namespace velotrine::LegacyValues {

std::optional<std::int64_t> intValue(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (!value.isDouble())
        return std::nullopt;
    const double number = std::trunc(value.toDouble());
    // 2^63 is exactly representable; anything at or above it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (number >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (number <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(number);
}

std::optional<double> doubleValue(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> boolValue(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble() != 0;
}

std::optional<QString> stringValue(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace velotrine::LegacyValues
