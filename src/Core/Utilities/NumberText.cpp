#include "Core/Utilities/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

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

std::string integerText(long long value)
{
    std::array<char, 24> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace velotrine
