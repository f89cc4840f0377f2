#pragma once

#include <QString>

#include <optional>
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
// shortestQText, with ".0" after a whole value ("2.0", "0.35", "1e+300", "inf").
QString shortestFractionalQText(double value);

// Decimal integer text.
std::string integerText(long long value);

// Reads the whole text as one number in the C locale: sign, decimals, exponent and the
// hexadecimal form. "inf" and "nan" read as themselves and an exponent beyond the range
// reads as an infinity: callers that need a finite value check it. Leading white space,
// an empty text or anything left over gives none.
std::optional<double> parseCNumber(const QString& text);

} // namespace velotrine
