#include "Features/Editor/Style/ColorSelectorRules.h"

#include "Core/Models/ColorHex.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ColorSelectorRules {

namespace {

constexpr double kOpacityFloor = 0.05;
constexpr double kClearAlpha = 0.01;
const QString kTransparentHex = QStringLiteral("#00000000");

bool normalisedIsTransparent(QStringView hex) { return ColorHex::isTransparent(ColorHex::normalizedSelectorHex(hex)); }

} // namespace

const QList<QuickNeutral>& defaultQuickNeutrals()
{
    static const QList<QuickNeutral> neutrals {
        { QStringLiteral("Transparent"), QStringLiteral("#00000000") },
        { QStringLiteral("Black"), QStringLiteral("#000000") },
        { QStringLiteral("Gray"), QStringLiteral("#8E8E93") },
        { QStringLiteral("White"), QStringLiteral("#FFFFFF") },
    };
    return neutrals;
}

QString fieldForm(QStringView hex)
{
    const QString normalised = ColorHex::normalizedSelectorHex(hex);
    if (ColorHex::isTransparent(normalised))
        return QStringLiteral("CLEAR");
    return normalised.mid(1);
}

std::optional<double> visibleOpacity(std::optional<double> opacity)
{
    if (opacity && *opacity < kOpacityFloor)
        return 1.0;
    return std::nullopt;
}

ColorEdit quickPick(QStringView hex, std::optional<double> opacity)
{
    if (normalisedIsTransparent(hex))
        return { kTransparentHex, opacity ? std::optional<double>(0.0) : std::nullopt };
    return { ColorHex::normalizedSelectorHex(hex), visibleOpacity(opacity) };
}

bool isSelectedQuick(QStringView entryHex, QStringView boundHex)
{
    const bool boundTransparent = normalisedIsTransparent(boundHex);
    if (normalisedIsTransparent(entryHex))
        return boundTransparent;
    if (boundTransparent)
        return false;
    return ColorHex::normalizedSelectorHex(boundHex).compare(
               ColorHex::normalizedSelectorHex(entryHex), Qt::CaseInsensitive)
        == 0;
}

std::optional<ColorEdit> commit(QStringView draft, std::optional<double> opacity)
{
    const QString normalised = ColorHex::normalizedSelectorHex(draft);
    if (ColorHex::isTransparent(normalised))
        return quickPick(kTransparentHex, opacity);
    if (ColorHex::color(normalised))
        return ColorEdit { normalised, visibleOpacity(opacity) };
    return std::nullopt;
}

FieldCommit commitField(
    QStringView draft, bool typed, QStringView draftSource, QStringView boundHex, std::optional<double> opacity)
{
    if (!typed && draftSource != boundHex)
        return { std::nullopt, fieldForm(boundHex) };
    if (std::optional<ColorEdit> edit = commit(draft, opacity))
        return { edit, fieldForm(edit->hex) };
    return { std::nullopt, fieldForm(boundHex) };
}

HueState syncHSB(QStringView boundHex, HueState previous)
{
    if (normalisedIsTransparent(boundHex))
        return previous;
    const QColor color = ColorHex::color(boundHex).value_or(QColor(0, 0, 0));
    float hue = 0;
    float saturation = 0;
    float brightness = 0;
    color.toRgb().getHsvF(&hue, &saturation, &brightness);
    // Greys have no hue: Qt reports -1.
    return { hue < 0 ? 0.0 : double(hue), double(saturation), double(brightness) };
}

HueEdit hueEdit(double hue, HueState state, std::optional<double> opacity)
{
    state.hue = std::isnan(hue) ? 0 : std::clamp(hue, 0.0, 1.0);
    if (state.saturation < 0.15)
        state.saturation = 0.85;
    if (state.brightness < 0.2)
        state.brightness = 1;
    const QColor color = QColor::fromHsvF(float(state.hue), float(state.saturation), float(state.brightness), 1.0f);
    return { state, { ColorHex::hexString(color), visibleOpacity(opacity) } };
}

double hueAt(double x, double width, double thumbSize)
{
    const double usable = std::max(width - thumbSize, 0.0);
    const double hue = (x - thumbSize / 2) / (usable <= 1 ? 1 : usable);
    return std::isnan(hue) ? 0 : std::clamp(hue, 0.0, 1.0);
}

ColorEdit useColor(const QColor& color, std::optional<double> opacity)
{
    const QString hex = ColorHex::hexString(color);
    if (!opacity)
        return { hex, std::nullopt };
    const double alpha = color.isValid() ? color.toRgb().alphaF() : color.alphaF();
    if (alpha < kClearAlpha)
        return { hex, 0.0 };
    return { hex, visibleOpacity(opacity) };
}

QColor resolvedSwatch(QStringView boundHex, QStringView draft)
{
    const QString bound = ColorHex::normalizedSelectorHex(boundHex);
    if (ColorHex::isTransparent(bound))
        return Qt::transparent;
    if (std::optional<QColor> color = ColorHex::color(bound))
        return *color;
    if (std::optional<QColor> color = ColorHex::color(ColorHex::normalizedSelectorHex(draft)))
        return *color;
    return QColor(0, 0, 0);
}

QColor sheetColor(QStringView boundHex) { return ColorHex::color(boundHex).value_or(QColor(0, 0, 0)); }

} // namespace velotrine::ColorSelectorRules
