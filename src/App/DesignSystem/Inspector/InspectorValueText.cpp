#include "App/DesignSystem/Inspector/InspectorValueText.h"

#include "Core/Utilities/NumberText.h"

#include <cmath>

namespace velotrine {

double InspectorValueText::roundHalfAway(double x) { return std::trunc(x + std::copysign(0.49999999999999994, x)); }

QString InspectorValueText::wholeNumberText(double rounded)
{
    // 2^63 is exact in a double; converting anything at or beyond it is undefined.
    constexpr double kLimit = 9223372036854775808.0;
    if (rounded >= -kLimit && rounded < kLimit)
        return QString::fromStdString(integerText(static_cast<long long>(rounded)));
    return fixedQText(rounded, 0);
}

std::optional<double> InspectorValueText::finiteNumber(const QString& text)
{
    const std::optional<double> value = parseCNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

double InspectorValueText::clamped(double value) const
{
    if (!hasRange)
        return value;
    return std::min(std::max(value, lower), upper);
}

QString InspectorValueText::formatNumber(double x) const
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    if (hasRange) {
        x = std::max(x, lower * displayScale);
        x = std::min(x, upper * displayScale);
    }
    if (isSigned) {
        const double shown = decimals <= 0 ? roundHalfAway(x) : x;
        const QString digits = fixedQText(shown, std::max(0, decimals));
        return std::signbit(shown) ? digits : QStringLiteral("+") + digits;
    }
    if (decimals <= 0)
        return wholeNumberText(roundHalfAway(x));
    return fixedQText(x, decimals);
}

QString InspectorValueText::displayText(double value) const
{
    if (zeroDisplay && std::abs(value) < kWriteThreshold)
        return *zeroDisplay;
    return prefix + formatNumber(value * displayScale) + suffix;
}

QString InspectorValueText::editingText(double value) const
{
    if (zeroDisplay && std::abs(value) < kWriteThreshold)
        return *zeroDisplay;
    return formatNumber(value * displayScale);
}

InspectorValueText::Commit InspectorValueText::commitValueBox(const QString& draft, double current) const
{
    QString text = draft.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    const auto write = [&](double x) -> std::optional<double> {
        const double c = clamped(x);
        if (std::abs(c - current) > kWriteThreshold)
            return c;
        return std::nullopt;
    };
    if (zeroDisplay && (text == *zeroDisplay || text == QLatin1String("inf") || text == QStringLiteral("∞")))
        return { write(0), *zeroDisplay };
    if (!suffix.isEmpty())
        text.remove(suffix);
    if (!prefix.isEmpty())
        text.remove(prefix);
    text = text.trimmed();
    const std::optional<double> typed = finiteNumber(text);
    if (!typed)
        return { std::nullopt, displayText(current) };
    const double x = *typed / displayScale;
    if (!std::isfinite(x))
        return { std::nullopt, displayText(current) };
    const double c = clamped(x);
    return { write(x), displayText(c) };
}

InspectorValueText::Commit InspectorValueText::commitNumberField(const QString& draft, double current) const
{
    QString text = draft.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (!suffix.isEmpty())
        text.remove(suffix);
    text = text.trimmed();
    const std::optional<double> typed = finiteNumber(text);
    if (!typed)
        return { std::nullopt, formatNumber(current) };
    const double v = clamped(*typed);
    const std::optional<double> write
        = std::abs(v - current) > kWriteThreshold ? std::optional<double>(v) : std::nullopt;
    return { write, formatNumber(v) };
}

} // namespace velotrine
