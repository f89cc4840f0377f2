#include "Core/Text/AttributedText.h"
#include "Core/Text/TextBoxFitting.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

AttributedText suggestedText(const QString& words)
{
    TextClipStyle style;
    style.fontName = test::testFontFamily();
    style.text = words;
    style.shadow = false;
    return StyledText::attributedString(style, 20, 1, StrokePaint::fill(), std::nullopt);
}

TEST(TextSuggestedFrame, countsOnlyTheLinesWithinTheHeightAndFlagsBrokenWords)
{
    const AttributedText two = suggestedText(QStringLiteral("alpha beta"));
    const QSizeF one = TextBoxFitting::suggestedFrame(suggestedText(QStringLiteral("alpha")), 400, 1000).size;
    const QSizeF wide = TextBoxFitting::suggestedFrame(two, 400, 1000).size;
    ASSERT_GT(one.width(), 10);
    EXPECT_GT(wide.width(), one.width() * 1.5);
    EXPECT_NEAR(wide.height(), one.height(), 0.5) << "one line";

    const double narrow = one.width() + 4; // "alpha" fits, "alpha beta" wraps
    const QSizeF both = TextBoxFitting::suggestedFrame(two, narrow, 1000).size;
    EXPECT_LE(both.width(), narrow);
    EXPECT_GT(both.height(), 1.7 * one.height());
    const TextBoxFitting::SuggestedFrame first = TextBoxFitting::suggestedFrame(two, narrow, 1.2 * one.height());
    EXPECT_NEAR(first.size.height(), one.height(), 0.5) << "the second line lies beyond the limit";
    EXPECT_FALSE(first.holdsWholeText);
    EXPECT_TRUE(TextBoxFitting::suggestedFrame(two, narrow, 1000).holdsWholeText);

    const QSizeF broken = TextBoxFitting::suggestedFrame(suggestedText(QStringLiteral("Headline")), 30, 1000).size;
    EXPECT_GT(broken.width(), 30) << "a word broken inside does not fit the width";
    EXPECT_EQ(TextBoxFitting::suggestedFrame(suggestedText(QString()), 100, 100).size, QSizeF());
}

} // namespace
} // namespace velotrine
