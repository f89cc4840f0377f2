#include "Core/Text/AttributedText.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Text/TextFonts.h"
#include "Core/Text/TextFrame.h"
#include "Core/Text/TextPathLayout.h"
#include "Support/TestSupport.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

TextClipStyle dejaVu(const QString& text)
{
    TextClipStyle style;
    style.fontName = test::testFontFamily();
    style.text = text;
    return style;
}

TEST(TextPathLayout, dropsShortSegmentsAndStartsOnTheFirstKeptOne)
{
    const auto fixed = [](QStringView) { return 1.0; };
    const auto placements
        = TextPathLayout::place(u"ab", fixed, { { 0, 0 }, { 0.1, 0 }, { 100, 0 } }, 0, TextClipStyle::Alignment::left);
    ASSERT_EQ(placements.size(), 2);
    EXPECT_NEAR(placements[0].position.x(), 0.1 + 0.5, 1e-9);
    EXPECT_NEAR(placements[1].position.x(), 0.1 + 1.5, 1e-9);
}

TEST(TextPathLayout, squeezesTextLongerThanThePath)
{
    const auto fixed = [](QStringView) { return 2.0; };
    // 10 clusters of 2 on a 10-unit path: compressed by 0.5.
    const auto placements
        = TextPathLayout::place(u"abcdefghij", fixed, { { 0, 0 }, { 10, 0 } }, 0, TextClipStyle::Alignment::left);
    ASSERT_EQ(placements.size(), 10);
    EXPECT_NEAR(placements[1].position.x() - placements[0].position.x(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(placements[0].width, 2.0);
}

TEST(TextPathLayout, alignsAndPilesUpAtTheEnd)
{
    const auto fixed = [](QStringView) { return 1.0; };
    const QList<QPointF> path { { 0, 0 }, { 100, 0 }, { 100, 100 } };
    // Centre: 100 units of text on a 200-unit path start a quarter in.
    const QString hundred(100, u'x');
    const auto centred = TextPathLayout::place(hundred, fixed, path, 0, TextClipStyle::Alignment::center);
    EXPECT_NEAR(centred.first().position.x(), 50.5, 1e-9);
    // Left from the middle: characters past the end pile on the end point, downward.
    const QString long_(150, u'x');
    const auto piled = TextPathLayout::place(long_, fixed, path, 0.5, TextClipStyle::Alignment::left);
    EXPECT_EQ(piled.last().position, QPointF(100, 100));
    EXPECT_NEAR(piled.last().angle, M_PI / 2, 1e-12);
}

TEST(TextPathLayout, placesOneClusterPerGrapheme)
{
    int measured = 0;
    const auto fixed = [&](QStringView) {
        ++measured;
        return 1.0;
    };
    // An emoji (two UTF-16 units) and e + combining acute stay whole.
    const auto placements = TextPathLayout::place(
        u"a\U0001F600e\u0301", fixed, { { 0, 0 }, { 50, 0 } }, 0, TextClipStyle::Alignment::left);
    ASSERT_EQ(placements.size(), 3);
    EXPECT_EQ(placements[1].length, 2);
    EXPECT_EQ(placements[2].length, 2);
    EXPECT_EQ(measured, 3);
    EXPECT_TRUE(
        TextPathLayout::place(u"ab", fixed, { { 0, 0 }, { 0.1, 0 }, { 0.15, 0 } }, 0, TextClipStyle::Alignment::left)
            .isEmpty());
}

TEST(TextFonts, resolvesFamiliesFacesAndWeights)
{
    const QString family = test::testFontFamily();
    EXPECT_EQ(TextFonts::resolveFamilyName(QStringLiteral("  ") + family + QStringLiteral("\n")), family);
    EXPECT_EQ(TextFonts::resolveFamilyName(family + QStringLiteral(" Bold")), family);
    EXPECT_FALSE(TextFonts::resolveFamilyName(QStringLiteral("   ")).has_value());
    EXPECT_EQ(TextFonts::resolveFamilyName(QStringLiteral("No Such Font 123")), QStringLiteral("No Such Font 123"));

    TextClipStyle style = dejaVu(QStringLiteral("x"));
    style.weight = TextClipStyle::Weight::bold;
    EXPECT_GE(QFontInfo(TextFonts::styleFont(style, 20)).weight(), QFont::Bold);
    style.weight = TextClipStyle::Weight::regular;
    EXPECT_LT(QFontInfo(TextFonts::styleFont(style, 20)).weight(), QFont::DemiBold);
    EXPECT_EQ(TextFonts::weightScaleOfQtWeight(700), 9);
    EXPECT_EQ(TextFonts::weightScaleOfQtWeight(600), 8);
}

TEST(StyledText, strokeAndShadowAttributes)
{
    TextClipStyle style = dejaVu(QStringLiteral("Hello"));
    struct Case {
        double width;
        double opacity;
        bool stroked;
    };
    for (const Case& c : { Case { 0.2, 1, false }, Case { 0.21, 0.01, false }, Case { 0.21, 0.02, true } }) {
        style.strokeWidth = c.width;
        style.strokeOpacity = c.opacity;
        const auto text = StyledText::attributedString(style, 40, 1, StrokePaint::fillAndStroke(), std::nullopt);
        EXPECT_EQ(text.stroked, c.stroked) << c.width << " " << c.opacity;
    }
    style.strokeWidth = 3;
    style.strokeOpacity = 1;
    const auto outline = StyledText::attributedString(style, 40, 2, StrokePaint::strokeOnly(2), std::nullopt);
    EXPECT_TRUE(outline.strokeOnlyPass);
    EXPECT_NEAR(outline.strokeWidth, 12, 1e-9);
    EXPECT_EQ(outline.foreground.alpha(), 0);
    EXPECT_FALSE(outline.shadow.has_value());
    const auto fill = StyledText::attributedString(style, 40, 2, StrokePaint::fill(), std::nullopt);
    ASSERT_TRUE(fill.shadow.has_value());
    EXPECT_EQ(fill.shadow->offset, QPointF(0, 4));
    EXPECT_NEAR(fill.shadow->color.alphaF(), 0.55, 0.01);
}

TEST(StyledText, wordPaintRoles)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("one two three"));
    style.highlightHex = QStringLiteral("#000000"); // too dark: the gold stands in
    AttributedText text
        = StyledText::attributedString(style, 30, 1, StrokePaint::fill(), WordPaint { WordPaint::Kind::highlight, 1 });
    ASSERT_EQ(text.runs.size(), 3);
    EXPECT_EQ(text.colorAt(4).rgb(), QColor(0x11, 0x11, 0x11).rgb());
    EXPECT_NEAR(text.colorAt(8).alphaF(), 0.42, 0.01); // upcoming
    EXPECT_NEAR(text.colorAt(0).alphaF(), 1.0, 0.01); // spoken

    style.maxWords = 1;
    style.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
    text = StyledText::attributedString(style, 30, 1, StrokePaint::fill(), WordPaint { WordPaint::Kind::karaoke, 1 });
    EXPECT_GT(text.colorAt(0).alpha(), 0);
    EXPECT_GT(text.colorAt(4).alpha(), 0);
    EXPECT_EQ(text.colorAt(8).alpha(), 0); // present in the layout but invisible

    style.maxWords = 0;
    style.wordEmphasis = TextClipStyle::WordEmphasis::underline;
    text = StyledText::attributedString(style, 30, 1, StrokePaint::fill(), WordPaint { WordPaint::Kind::underline, 2 });
    EXPECT_TRUE(text.underlineAt(9));
    EXPECT_FALSE(text.underlineAt(0));
}

TEST(TextFrame, truncatesOnlyWhenLinesAreCut)
{
    TextClipStyle style = dejaVu(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    style.truncate = TextClipStyle::Truncate::ellipsis;
    const AttributedText text = StyledText::attributedString(style, 20, 1, StrokePaint::fill(), std::nullopt);
    const auto all = TextFrame::make(text, 120, 0);
    ASSERT_GT(all->lines().size(), 2);
    for (const auto& line : all->lines())
        EXPECT_FALSE(line.truncated);
    const auto two = TextFrame::make(text, 120, 2);
    ASSERT_EQ(two->lines().size(), 2);
    EXPECT_TRUE(two->lines().last().truncated);
    EXPECT_LE(two->lines().last().width, 120.5);
    AttributedText plain = text;
    plain.truncateTail = false;
    EXPECT_FALSE(TextFrame::make(plain, 120, 2)->lines().last().truncated);
}

TEST(TextBoxFitting, autoWidthKeepsTheAnchoredEdge)
{
    TextClipStyle style = dejaVu(QStringLiteral("Hello"));
    style.boxSizing = TextClipStyle::BoxSizing::autoWidth;
    style.alignment = TextClipStyle::Alignment::right;
    LayerTransform pose;
    pose.x = 0.6;
    pose.width = 0.2;
    pose.height = 0.1;
    const LayerTransform short_ = TextBoxFitting::fittedTransform(style, pose, 1920, 1080, false);
    style.text = QStringLiteral("Hello wonderful world");
    const LayerTransform long_ = TextBoxFitting::fittedTransform(style, pose, 1920, 1080, false);
    EXPECT_GT(long_.width, short_.width);
    EXPECT_NEAR(long_.x + long_.width / 2, 0.7, 1e-9);
    EXPECT_NEAR(short_.x + short_.width / 2, 0.7, 1e-9);

    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    pose.x = 3;
    EXPECT_EQ(TextBoxFitting::fittedTransform(style, pose, 1920, 1080, true), pose);
}

TEST(TextBoxFitting, measuresLimitsAndPads)
{
    TextClipStyle style = dejaVu(QString(400, u'w'));
    const auto wide = TextBoxFitting::fittedNormalizedBox(style, 1920, 1080);
    EXPECT_LE(wide.width, 0.92 + 1e-9);

    style.text = QStringLiteral("one two three four five six seven eight nine ten");
    const auto five = TextBoxFitting::fittedNormalizedBox(style, 1920, 1080, 0.15);
    style.maxLines = 2;
    const auto two = TextBoxFitting::fittedNormalizedBox(style, 1920, 1080, 0.15);
    EXPECT_LT(two.height, five.height);

    style.maxLines = 0;
    style.text = QStringLiteral("x");
    style.shadow = false;
    const auto plain = TextBoxFitting::fittedNormalizedBox(style, 1920, 1080);
    style.shadow = true;
    style.shadowBlur = 0;
    style.shadowOffsetY = 0;
    const auto shadowed = TextBoxFitting::fittedNormalizedBox(style, 1920, 1080);
    EXPECT_NEAR((shadowed.height - plain.height) * 1080, 4, 1e-6);
}

TEST(TextBoxFitting, clampsByAnchoring)
{
    TextClipStyle style = dejaVu(QStringLiteral("x"));
    LayerTransform pose;
    pose.width = 1.2;
    pose.x = 0.5;
    style.alignment = TextClipStyle::Alignment::right;
    EXPECT_NEAR(TextBoxFitting::clampTransformToCanvas(style, pose, 1920, 1080).x, 0.6, 1e-9);
    style.alignment = TextClipStyle::Alignment::left;
    EXPECT_NEAR(TextBoxFitting::clampTransformToCanvas(style, pose, 1920, 1080).x, 0.4, 1e-9);

    pose = LayerTransform();
    pose.height = 0.2;
    pose.y = 0.95;
    style.verticalAlign = TextClipStyle::VerticalAnchor::top;
    EXPECT_NEAR(TextBoxFitting::clampTransformToCanvas(style, pose, 1920, 1080).y, 0.95, 1e-9);
    style.verticalAlign = TextClipStyle::VerticalAnchor::middle;
    EXPECT_NEAR(TextBoxFitting::clampTransformToCanvas(style, pose, 1920, 1080).y, 0.9, 1e-9);
}

} // namespace
} // namespace velotrine
