#pragma once

#include <QString>

#include <string>

namespace velotrine {

// Number text that never depends on the process locale (signatures, cache keys, XML,
// chapters). printf-style formatting is not safe here: Qt sets the locale from the
// environment, which may write decimal commas.

// Fixed notation with `decimals` digits after the point, like "%.Nf".
std::string fixedText(double value, int decimals);
QString fixedQText(double value, int decimals);

// The shortest decimal that reads back as the same double ("0.1", "2", "1e+300").
std::string shortestText(double value);
QString shortestQText(double value);

// Decimal integer text.
std::string integerText(long long value);

} // namespace velotrine
