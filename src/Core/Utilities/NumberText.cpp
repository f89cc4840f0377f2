#include "Core/Utilities/NumberText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include <locale.h>

namespace velotrine {

std::string fixedText(double value, int decimals)
{
    std::array<char, 384> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::isfinite(value) ? std::string("0") : std::string(std::isnan(value) ? "nan" : "inf");
    return std::string(buffer.data(), result.ptr);
}

QString fixedQText(double value, int decimals) { return QString::fromStdString(fixedText(value, decimals)); }

std::string shortestText(double value)
{
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

QString shortestQText(double value) { return QString::fromStdString(shortestText(value)); }

QString shortestFractionalQText(double value)
{
    QString text = shortestQText(value);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

std::string integerText(long long value)
{
    std::array<char, 24> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<double> parseCNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    // One C locale for the process: strtod alone follows the locale Qt set from the
    // environment and would stop at a full stop under a German locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end == bytes.constData() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace velotrine
