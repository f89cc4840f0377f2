#include "Core/Models/TextClipStyle.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Timings = QList<CaptionWordTiming>;

void expectTimings(const Timings& actual, const Timings& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9) << "word " << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9) << "word " << i;
    }
}

TEST(CaptionWordTiming, wordsKeepLettersAndDigitsInUtf16Ranges)
{
    const QList<WordRange> words = TextClipStyle::wordRanges(u"Hi, 👋 world 42!");
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0], (WordRange { 0, 2 }));
    EXPECT_EQ(words[1], (WordRange { 7, 5 }));
    EXPECT_EQ(words[2], (WordRange { 13, 2 }));
    EXPECT_TRUE(TextClipStyle::wordRanges(u"... !?").isEmpty());
    EXPECT_TRUE(TextClipStyle::wordRanges(u"").isEmpty());
}

TEST(CaptionWordTiming, evenTimings)
{
    expectTimings(TextClipStyle::evenWordTimings(u"one two three", 3), { { 0, 1 }, { 1, 2 }, { 2, 3 } });
    expectTimings(TextClipStyle::evenWordTimings(u"one two", 0), { { 0, 0.025 }, { 0.025, 0.05 } });
    EXPECT_TRUE(TextClipStyle::evenWordTimings(u"--", 3).isEmpty());
}

TEST(CaptionWordTiming, bridgingClosesGapsAndSorts)
{
    expectTimings(TextClipStyle::bridgeWordTimings({ { 0, 0.2 }, { 0.5, 0.6 }, { 0.55, 0.58 } }, 1),
        { { 0, 0.5 }, { 0.5, 0.6 }, { 0.55, 1 } });
    expectTimings(TextClipStyle::bridgeWordTimings({ { 2, 2.5 } }, 1), { { 1, 1 } });
    expectTimings(TextClipStyle::bridgeWordTimings({ { 0.5, 0.6 }, { 0, 0.1 } }, 1), { { 0, 0.5 }, { 0.5, 1 } });
    EXPECT_TRUE(TextClipStyle::bridgeWordTimings({}, 1).isEmpty());
}

TEST(CaptionWordTiming, alignmentFollowsTheWordsOfTheText)
{
    expectTimings(
        TextClipStyle::alignedWordTimings({ { 0, 0.4 }, { 0.5, 1 } }, u"two words", 1), { { 0, 0.5 }, { 0.5, 1 } });
    expectTimings(TextClipStyle::alignedWordTimings({ { 0, 0.2 }, { 0.3, 0.5 }, { 0.6, 0.9 } }, u"two words", 1),
        { { 0, 0.6 }, { 0.6, 1 } });
    expectTimings(TextClipStyle::alignedWordTimings({}, u"two words", 1), { { 0, 0.5 }, { 0.5, 1 } });
    EXPECT_TRUE(TextClipStyle::alignedWordTimings({ { 0, 1 } }, u"  ", 1).isEmpty());
}

TEST(CaptionWordTiming, activeWord)
{
    TextClipStyle style;
    style.text = QStringLiteral("one two three");
    style.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
    style.wordTimings = { { 0, 1 }, { 1, 2 }, { 2, 3 } };
    struct Case {
        double time;
        qsizetype index;
    };
    for (const Case& c : { Case { 11.0005, 0 }, Case { 11.002, 1 }, Case { 20, 2 }, Case { 5, 0 } })
        EXPECT_EQ(style.activeWordIndex(c.time, 10, 13), c.index) << c.time;

    style.text = QStringLiteral("two words");
    style.wordTimings = { { 0, 0.5 }, { 1, 1.5 } };
    EXPECT_EQ(style.activeWordIndex(0.7, 0, 2), 0); // a gap keeps the previous word
    style.wordTimings = { { 0.5, 1 }, { 1, 1.5 } };
    EXPECT_EQ(style.activeWordIndex(0.2, 0, 2), 0); // before every start

    style.text = QStringLiteral("one two three");
    style.wordTimings.clear();
    for (const Case& c : { Case { 1.5, 1 }, Case { 3, 2 }, Case { -1, 0 } })
        EXPECT_EQ(style.activeWordIndex(c.time, 0, 3), c.index) << c.time;

    style.wordEmphasis = TextClipStyle::WordEmphasis::none;
    EXPECT_FALSE(style.activeWordIndex(1, 0, 3).has_value());
    style.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
    style.text = QStringLiteral("   ");
    EXPECT_FALSE(style.activeWordIndex(1, 0, 3).has_value());
}

TEST(CaptionWordTiming, capitalizedDisplayTextKeepsWordCount)
{
    TextClipStyle style;
    style.text = QStringLiteral("hello WORLD");
    style.textCase = TextClipStyle::TextCase::capitalize;
    EXPECT_EQ(style.displayText(), QStringLiteral("Hello World"));
    style.textCase = TextClipStyle::TextCase::uppercase;
    EXPECT_EQ(style.displayText(), QStringLiteral("HELLO WORLD"));
}

} // namespace
} // namespace velotrine
