#pragma once

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine::LegacyValues {

// The lenient scalar reading of older documents: numbers and booleans stand in for each
// other, anything else (a number written as text, null, an object) counts as missing.

// A number truncated toward zero and saturated to 64 bits (1e300 reads as INT64_MAX); a
// boolean as 0 or 1.
std::optional<std::int64_t> intValue(const QJsonValue& value);
// A number unchanged; a boolean as 0 or 1.
std::optional<double> doubleValue(const QJsonValue& value);
// A boolean unchanged; a number as true when it is not zero.
std::optional<bool> boolValue(const QJsonValue& value);
// A string only.
std::optional<QString> stringValue(const QJsonValue& value);

} // namespace velotrine::LegacyValues
