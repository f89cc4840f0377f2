#include "Core/Models/ColorHex.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace velotrine {
namespace {

using Bytes = std::optional<std::array<int, 4>>;

Bytes bytesOf(const std::optional<QColor>& color)
{
    if (!color)
        return std::nullopt;
    return std::array<int, 4> { color->red(), color->green(), color->blue(), color->alpha() };
}

constexpr std::array<int, 4> kClear { 0, 0, 0, 0 };

struct ReaderCase {
    const char16_t* text;
    Bytes nsColor; // the drawing reader
    Bytes viewColor; // the view reader
    ColorHex::RgbComponents gradient;
    bool transparent;
};

// One row per input, one column per reader: the readers disagree on purpose.
TEST(ColorHex, readersAgreeOnValidStringsAndDifferWhereStoredProjectsRelyOnIt)
{
    const ReaderCase cases[] = {
        { u" #ff8800 ", { { 255, 136, 0, 255 } }, { { 255, 136, 0, 255 } }, { 255, 136, 0 }, false },
        { u"FF880080", { { 255, 136, 0, 128 } }, { { 255, 136, 0, 128 } }, { 255, 136, 0 }, false },
        { u"#FF880000", kClear, kClear, { 255, 136, 0 }, true },
        { u"#A1B2C300", kClear, kClear, { 161, 178, 195 }, true },
        { u"Transparent", kClear, kClear, { 128, 128, 128 }, true },
        { u" NONE\n", kClear, kClear, { 128, 128, 128 }, true },
        { u"clear", kClear, kClear, { 128, 128, 128 }, true },
        { u"0000", kClear, kClear, { 128, 128, 128 }, true },
        { u"#0000", kClear, kClear, { 128, 128, 128 }, true },
        { u"#000000", { { 0, 0, 0, 255 } }, { { 0, 0, 0, 255 } }, { 0, 0, 0 }, false },
        { u"ZZZZZZ00", kClear, kClear, { 0, 0, 0 }, true },
        { u"ZZZZZZ80", std::nullopt, std::nullopt, { 0, 0, 0 }, false },
        // Signed hexadecimal runs: only the drawing reader takes them.
        { u"-00001", { { 255, 255, 255, 255 } }, std::nullopt, { 128, 128, 128 }, false },
        { u"+FFFFF", { { 15, 255, 255, 255 } }, std::nullopt, { 128, 128, 128 }, false },
        // The gradient reader cuts punctuation and takes a 0x prefix.
        { u"0xFFFFFF", std::nullopt, std::nullopt, { 0, 255, 255 }, false },
        { u"0x00FF", std::nullopt, std::nullopt, { 0, 0, 255 }, false },
        { u"##FF8000", std::nullopt, std::nullopt, { 255, 128, 0 }, false },
        { u"#ff8800!", std::nullopt, std::nullopt, { 255, 136, 0 }, false },
        { u"#GG0000", std::nullopt, std::nullopt, { 0, 0, 0 }, false },
        { u"#FFF", std::nullopt, std::nullopt, { 128, 128, 128 }, false },
        { u"#ABCDEF0", std::nullopt, std::nullopt, { 128, 128, 128 }, false },
        { u"", std::nullopt, std::nullopt, { 128, 128, 128 }, false },
    };
    for (const ReaderCase& c : cases) {
        const QStringView text(c.text);
        SCOPED_TRACE(text.toString().toStdString());
        EXPECT_EQ(bytesOf(ColorHex::nsColor(text)), c.nsColor);
        EXPECT_EQ(bytesOf(ColorHex::color(text)), c.viewColor);
        EXPECT_EQ(ColorHex::rgbaComponents(text), c.gradient);
        EXPECT_EQ(ColorHex::isTransparent(text), c.transparent);
    }
}

TEST(ColorHex, transparentTokenKeepsTheNumberSignButIsTransparentDropsIt)
{
    EXPECT_TRUE(ColorHex::isTransparentToken(u"ABCDEF00"));
    EXPECT_FALSE(ColorHex::isTransparentToken(u"#ABCDEF00"));
    EXPECT_TRUE(ColorHex::isTransparent(u"#ABCDEF00"));
    EXPECT_TRUE(ColorHex::isTransparent(u"  none  "));
    EXPECT_FALSE(ColorHex::isTransparent(u"#ABCDEFFF"));
    EXPECT_FALSE(ColorHex::isTransparent(u"#ABCDEF"));
}

TEST(ColorHex, readComponentsAreExactFractionsOf255)
{
    const auto orange = ColorHex::nsColor(u"FF880080");
    ASSERT_TRUE(orange);
    EXPECT_DOUBLE_EQ(orange->redF(), 1.0);
    EXPECT_NEAR(orange->greenF(), 136.0 / 255.0, 1e-7);
    EXPECT_NEAR(orange->alphaF(), 128.0 / 255.0, 1e-7);
}

TEST(ColorHex, hexStringWritesAlphaLastAndRoundsHalvesUp)
{
    EXPECT_EQ(ColorHex::hexString(QColor(255, 255, 255)), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(ColorHex::hexString(QColor::fromRgbF(1, 0, 0, 0.5)), QStringLiteral("#FF000080"));
    EXPECT_EQ(ColorHex::hexString(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.001f)), QStringLiteral("#00000000"));
    EXPECT_EQ(ColorHex::hexString(QColor(0, 0, 0, 0)), QStringLiteral("#00000000"));
    EXPECT_EQ(ColorHex::hexString(QColor()), QStringLiteral("#1C1C1E"));
    EXPECT_EQ(ColorHex::hexString(QColor::fromHsv(0, 255, 255)), QStringLiteral("#FF0000"));
}

TEST(ColorHex, hexStringReadsBackAsTheSameBytes)
{
    for (const QColor& original :
        { QColor(1, 2, 3), QColor(250, 128, 7, 200), QColor(0, 0, 0, 1), QColor(18, 52, 86, 254) }) {
        const QString written = ColorHex::hexString(original);
        EXPECT_EQ(bytesOf(ColorHex::color(written)), bytesOf(original)) << written.toStdString();
        EXPECT_EQ(bytesOf(ColorHex::nsColor(written)), bytesOf(original)) << written.toStdString();
    }
}

struct MixCase {
    const char16_t* a;
    const char16_t* b;
    double t;
    const char16_t* expected;
};

TEST(ColorHex, mixHexBlendsInRgbaAndKeepsTranslucentColoursTranslucent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MixCase cases[] = {
        { u"#000000", u"#FFFFFF", 0.5, u"#808080" },
        { u"ff0000", u"#00ff00", 0.25, u"#BF4000" },
        { u" #abcdef ", u"#000000", 0.00005, u"#ABCDEF" },
        { u"#000000", u" #abcdef ", 0.99995, u"#ABCDEF" },
        { u"#000000", u"#123456", 1.7, u"#123456" },
        { u"#000000", u"#123456", -0.3, u"#000000" },
        { u"#000000", u"#123456", nan, u"#000000" },
        // Translucent and transparent colours keep their alpha (they used to mix as white).
        { u"#FF000080", u"#FF000080", 0.5, u"#FF000080" },
        { u"#FF000080", u"#FF0000", 0.5, u"#FF0000C0" },
        { u"#FF000080", u"#0000FF80", 0.5, u"#80008080" },
        { u"#FF000080", u"#0000FF80", 0, u"#FF000080" },
        { u"clear", u"#000000", 0.5, u"#00000080" },
        { u"none", u"#000000", 0, u"#00000000" },
        // Unreadable strings: kept at the ends when they have the right length, white inside.
        { u"#GGGGGG", u"#000000", 0, u"#GGGGGG" },
        { u"#GGGGGG", u"#000000", 0.5, u"#808080" },
        { u"#FFF", u"#000000", 0, u"#FFFFFF" },
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(QStringView(c.a).toString().toStdString() + " / " + QStringView(c.b).toString().toStdString());
        EXPECT_EQ(ColorHex::mixHex(c.a, c.b, c.t), QStringView(c.expected).toString());
    }
}

TEST(ColorHex, mixHexOfEqualInputsReturnsTheInputAsStored)
{
    EXPECT_EQ(ColorHex::mixHex(u" #abcdef", u" #abcdef", 0.3), QStringLiteral(" #abcdef"));
}

TEST(ColorHex, lerpHexMixesGradientChannelsAndDropsAlpha)
{
    EXPECT_EQ(ColorHex::lerpHex(u"#000000", u"#FFFFFF", 0.5), QStringLiteral("#808080"));
    EXPECT_EQ(ColorHex::lerpHex(u"#FF000080", u"#FF000080", 0.5), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorHex::lerpHex(u"#000000", u"#FFFFFF", 2), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(
        ColorHex::lerpHex(u"#102030", u"#FFFFFF", std::numeric_limits<double>::quiet_NaN()), QStringLiteral("#102030"));
    EXPECT_EQ(ColorHex::lerpHex(u"bad", u"#FFFFFF", 0), QStringLiteral("#808080"));
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// The selector's form is not the sampler's: bad lengths stay as they are, never white.
TEST(ColorHex, normalizedSelectorHex_expandsShortForms_andKeepsOtherLengthsUnchecked)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral(" #fff "), QStringLiteral("#FFFFFF") },
        { QStringLiteral("0xfff"), QStringLiteral("#FFFFFF") },
        { QStringLiteral("abcd"), QStringLiteral("#AABBCCDD") },
        { QStringLiteral("#0000"), QStringLiteral("#00000000") },
        { QStringLiteral("\tclear\n"), QStringLiteral("#00000000") },
        { QStringLiteral("None"), QStringLiteral("#00000000") },
        { QStringLiteral("#TRANSPARENT"), QStringLiteral("#00000000") },
        { QStringLiteral("12345"), QStringLiteral("#12345") },
        { QStringLiteral("gggggg"), QStringLiteral("#GGGGGG") },
        { QString(), QStringLiteral("#") },
        { QStringLiteral("#ff880080"), QStringLiteral("#FF880080") },
        // A surrogate pair is one character: doubled whole, never split.
        { QString::fromUtf8("a\xF0\x9F\x98\x80"
                            "b"),
            QString::fromUtf8("#AA\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                              "BB") },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ColorHex::normalizedSelectorHex(text), expected) << text.toStdString();
}

} // namespace
} // namespace velotrine
