#include "Core/UI/VelotrineBrand.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(VelotrinePalette, equalityCoversEveryColour)
{
    using Role = QColor VelotrinePalette::*;
    const Role roles[] = {
        &VelotrinePalette::surface,
        &VelotrinePalette::elevated,
        &VelotrinePalette::hairline,
        &VelotrinePalette::subtleFill,
        &VelotrinePalette::controlFill,
        &VelotrinePalette::controlBorder,
        &VelotrinePalette::previewPlate,
        &VelotrinePalette::secondaryLabel,
        &VelotrinePalette::tertiaryLabel,
        &VelotrinePalette::toolbarInactiveFill,
        &VelotrinePalette::canvasGutter,
        &VelotrinePalette::shadow,
        &VelotrinePalette::controlChrome,
        &VelotrinePalette::controlAccent,
        &VelotrinePalette::brandAccent,
        &VelotrinePalette::brandAccentSoft,
    };
    for (const VelotrinePalette* base : { &VelotrinePalette::light(), &VelotrinePalette::dark() }) {
        const VelotrinePalette same = *base;
        EXPECT_EQ(same, *base);
        for (const Role role : roles) {
            VelotrinePalette changed = *base;
            QColor& colour = changed.*role;
            colour.setAlpha(colour.alpha() == 255 ? 254 : colour.alpha() + 1);
            EXPECT_NE(changed, *base);
        }
    }
    EXPECT_NE(VelotrinePalette::light(), VelotrinePalette::dark());
}

TEST(VelotrinePalette, variantsHoldTheirStatedColours)
{
    const VelotrinePalette& light = VelotrinePalette::light();
    const VelotrinePalette& dark = VelotrinePalette::dark();
    EXPECT_EQ(dark.surface.rgba(), qRgba(0x1C, 0x1C, 0x1D, 255));
    EXPECT_EQ(dark.elevated.rgba(), qRgba(0x2C, 0x2C, 0x2E, 255));
    EXPECT_EQ(dark.controlAccent.rgba(), qRgba(0xD6, 0x94, 0xC7, 255));
    EXPECT_EQ(dark.canvasGutter.rgba(), qRgba(0x25, 0x25, 0x27, 217));
    EXPECT_EQ(light.previewPlate.rgba(), qRgba(0x8C, 0x8C, 0x8C, 255));
    EXPECT_EQ(light.surface.rgba(), qRgba(0xEC, 0xEC, 0xEC, 255));
    // "At opacity x" replaces the alpha of the platform colour, except the tertiary label,
    // which must read fainter than the secondary one it is made from.
    EXPECT_EQ(light.tertiaryLabel.rgba(), qRgba(0, 0, 0, 105));
    EXPECT_LT(light.tertiaryLabel.alpha(), light.secondaryLabel.alpha());
    EXPECT_LT(dark.tertiaryLabel.alpha(), dark.secondaryLabel.alpha());
    EXPECT_EQ(light.hairline.rgba(), qRgba(0, 0, 0, 20));
    EXPECT_EQ(light.canvasGutter.rgba(), qRgba(255, 255, 255, 89));
    EXPECT_EQ(light.brandAccent, VelotrineBrand::mid());
    EXPECT_EQ(dark.brandAccentSoft.rgba(), qRgba(0xA4, 0x19, 0x7C, 51));
}

TEST(VelotrinePalette, aColourComposedOverAnotherIsItsSourceOverBlend)
{
    struct Case {
        QColor top;
        QColor below;
        QRgb composed;
    };
    for (const Case& c : {
             Case { withOpacity(Qt::white, 0.35), QColor(0xEC, 0xEC, 0xEC), qRgba(0xF3, 0xF3, 0xF3, 255) },
             Case { QColor(0x25, 0x25, 0x27, 217), QColor(0x1C, 0x1C, 0x1D), qRgba(0x24, 0x24, 0x25, 255) },
             Case { QColor(Qt::red), QColor(Qt::blue), qRgba(255, 0, 0, 255) },
             Case { QColor(Qt::transparent), QColor(Qt::blue), qRgba(0, 0, 255, 255) },
             Case { withOpacity(Qt::white, 0.5), withOpacity(Qt::black, 0.5), qRgba(170, 170, 170, 191) },
         }) {
        const QColor composed = composedOver(c.top, c.below);
        EXPECT_NEAR(composed.red(), qRed(c.composed), 1) << qPrintable(c.top.name(QColor::HexArgb));
        EXPECT_NEAR(composed.green(), qGreen(c.composed), 1);
        EXPECT_NEAR(composed.blue(), qBlue(c.composed), 1);
        EXPECT_NEAR(composed.alpha(), qAlpha(c.composed), 1);
    }
}

TEST(VelotrineTheme, constantsHoldTheirValues)
{
    EXPECT_EQ(VelotrineTheme::danger().rgb(), qRgb(0xDB, 0x38, 0x38));
    EXPECT_NEAR(VelotrineTheme::danger().redF(), 0.86, 1e-4);
    EXPECT_EQ(VelotrineTheme::onBrand(), QColor(Qt::white));
    EXPECT_EQ(VelotrineBrand::pink().rgb(), qRgb(0xE7, 0x22, 0x6C));
    EXPECT_EQ(VelotrineBrand::deep().rgb(), qRgb(0x59, 0x0E, 0x8E));
    EXPECT_EQ(VelotrineTheme::titleFont().pixelSize(), 28);
    EXPECT_EQ(VelotrineTheme::titleFont().weight(), QFont::DemiBold);
    EXPECT_EQ(VelotrineTheme::bodyFont().pixelSize(), 13);
    EXPECT_EQ(VelotrineTheme::valueFont().family(), VelotrineTheme::systemFont(11, QFont::Medium, true).family());
}

} // namespace
} // namespace velotrine
