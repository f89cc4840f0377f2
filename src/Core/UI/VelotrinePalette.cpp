#include "Core/UI/VelotrinePalette.h"

#include "Core/UI/VelotrineBrand.h"

namespace velotrine {

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QColor composedOver(const QColor& top, const QColor& below)
{
    const float a = top.alphaF();
    const float b = below.alphaF() * (1 - a);
    const float alpha = a + b;
    if (alpha <= 0)
        return QColor(Qt::transparent);
    const auto channel = [&](float t, float u) { return (t * a + u * b) / alpha; };
    QColor composed;
    composed.setRgbF(channel(top.redF(), below.redF()), channel(top.greenF(), below.greenF()),
        channel(top.blueF(), below.blueF()), alpha);
    return composed;
}

QColor VelotrinePalette::lightWindowBackground() { return QColor(0xEC, 0xEC, 0xEC); }

QColor VelotrinePalette::lightControlBackground() { return QColor(0xFF, 0xFF, 0xFF); }

QColor VelotrinePalette::lightPrimaryLabel() { return withOpacity(Qt::black, 0.85); }

QColor VelotrinePalette::lightSecondaryLabel() { return withOpacity(Qt::black, 0.50); }

namespace {

QColor rgb(double red, double green, double blue, double opacity = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

} // namespace

const VelotrinePalette& VelotrinePalette::light()
{
    static const VelotrinePalette palette = [] {
        const QColor primary = lightPrimaryLabel();
        const QColor secondary = lightSecondaryLabel();
        const QColor brand = VelotrineBrand::mid();
        return VelotrinePalette {
            .surface = lightWindowBackground(),
            .elevated = lightControlBackground(),
            .hairline = withOpacity(primary, 0.08),
            .subtleFill = withOpacity(primary, 0.04),
            .controlFill = withOpacity(primary, 0.07),
            .controlBorder = withOpacity(primary, 0.14),
            .previewPlate = rgb(0.55, 0.55, 0.55),
            .secondaryLabel = secondary,
            // Fainter than the secondary label: its own opacity times 0.82.
            .tertiaryLabel = withOpacity(secondary, secondary.alphaF() * 0.82),
            .toolbarInactiveFill = withOpacity(primary, 0.06),
            .canvasGutter = withOpacity(lightControlBackground(), 0.35),
            .shadow = withOpacity(Qt::black, 0.12),
            .controlChrome = withOpacity(primary, 0.42),
            .controlAccent = brand,
            .brandAccent = brand,
            .brandAccentSoft = withOpacity(brand, 0.14),
            .guide = rgb(0.196, 0.678, 0.902),
            .primaryLabel = primary,
        };
    }();
    return palette;
}

const VelotrinePalette& VelotrinePalette::dark()
{
    static const VelotrinePalette palette = [] {
        const QColor white = Qt::white;
        const QColor brand = VelotrineBrand::mid();
        return VelotrinePalette {
            .surface = rgb(0.109, 0.109, 0.114),
            .elevated = rgb(0.172, 0.172, 0.18),
            .hairline = withOpacity(white, 0.10),
            .subtleFill = withOpacity(white, 0.06),
            .controlFill = withOpacity(white, 0.08),
            .controlBorder = withOpacity(white, 0.14),
            .previewPlate = rgb(0.23, 0.23, 0.24),
            .secondaryLabel = withOpacity(white, 0.72),
            .tertiaryLabel = withOpacity(white, 0.48),
            .toolbarInactiveFill = withOpacity(white, 0.08),
            .canvasGutter = rgb(0.145, 0.145, 0.152, 0.85),
            .shadow = withOpacity(Qt::black, 0.35),
            .controlChrome = withOpacity(white, 0.52),
            .controlAccent = rgb(0.84, 0.58, 0.78),
            .brandAccent = brand,
            .brandAccentSoft = withOpacity(brand, 0.20),
            .guide = rgb(0.392, 0.824, 1.0),
            .primaryLabel = withOpacity(white, 0.85),
        };
    }();
    return palette;
}

const VelotrinePalette& VelotrinePalette::forScheme(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? dark() : light();
}

} // namespace velotrine
