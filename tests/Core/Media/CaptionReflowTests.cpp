#include "Core/Media/CaptionReflow.h"

#include "../Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineClip captionClip(int n, double start, double duration, const QString& text)
{
    TimelineClip clip = test::timelineClip(n, TrackKind::captions, start, duration, 2, ClipKind::caption);
    clip.textStyle = TextClipStyle::subtitleDefault(text);
    clip.label = text;
    clip.transform.x = 0.4;
    clip.transform.y = 0.8;
    clip.transform.width = 0.6;
    clip.transform.height = 0.12;
    return clip;
}

TextClipStyle packed(qint64 maxWords, qint64 maxLines)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
    style.maxWords = maxWords;
    style.maxLines = maxLines;
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    return style;
}

QStringList textsOf(const QList<TimelineClip>& clips)
{
    QStringList texts;
    for (const TimelineClip& clip : clips)
        texts.append(clip.textStyle->text);
    return texts;
}

TEST(CaptionReflow, wordLimitMakesPagesTimedFromTheirWords)
{
    // Seven words over 7 s, split evenly: word i spans i...i+1.
    const QList<TimelineClip> result = CaptionReflow::reflow(
        { captionClip(1, 10, 7, QStringLiteral("one, two three. four five six seven")) }, packed(3, 0), 1920, 1080);
    ASSERT_EQ(textsOf(result), (QStringList { "one two three", "four five six", "seven" }));
    const double starts[] = { 10, 13, 16 };
    const double ends[] = { 13, 16, 17 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TimelineClip& clip = result[i];
        EXPECT_NEAR(clip.start.seconds, starts[i], 1e-9);
        EXPECT_NEAR(clip.endSeconds(), ends[i], 1e-9);
        EXPECT_EQ(clip.kind, ClipKind::caption);
        EXPECT_EQ(clip.track, TrackKind::captions);
        EXPECT_EQ(clip.layerIndex, 2);
        EXPECT_NE(clip.id, test::clipId(1));
        EXPECT_EQ(clip.label, clip.textStyle->text);
        EXPECT_DOUBLE_EQ(clip.transform.x, 0.4);
        EXPECT_DOUBLE_EQ(clip.transform.width, 0.6) << "wider than the 0.52 three words suggest";
    }
    ASSERT_EQ(result[0].textStyle->wordTimings.size(), 3);
    EXPECT_NEAR(result[0].textStyle->wordTimings[1].start, 1, 1e-9);
    EXPECT_NEAR(result[0].textStyle->wordTimings[2].end, 3, 1e-9);
}

TEST(CaptionReflow, oneWordAtATime_hidesSpokenAndUpcomingWords)
{
    const QList<TimelineClip> result
        = CaptionReflow::reflow({ captionClip(1, 0, 2, QStringLiteral("alpha beta")) }, packed(1, 0), 1920, 1080);
    ASSERT_EQ(textsOf(result), (QStringList { "alpha", "beta" }));
    for (const TimelineClip& clip : result) {
        EXPECT_EQ(clip.textStyle->spokenWord.opacity, 0);
        EXPECT_EQ(clip.textStyle->upcomingWord.opacity, 0);
        EXPECT_GE(clip.transform.width, 0.34) << "the box is at least as wide as one word suggests";
    }
    TextClipStyle shown = packed(2, 0);
    shown.spokenWord.opacity = 0;
    shown.upcomingWord.opacity = 0.01;
    const QList<TimelineClip> two
        = CaptionReflow::reflow({ captionClip(1, 0, 2, QStringLiteral("alpha beta")) }, shown, 1920, 1080);
    EXPECT_EQ(two[0].textStyle->spokenWord.opacity, 1);
    EXPECT_EQ(two[0].textStyle->upcomingWord.opacity, 0.42);
}

TEST(CaptionReflow, lineLimit_growsAPageUntilTheNextWordWouldWrap)
{
    const QString sentence = QStringLiteral("a quick brown fox jumps over the lazy dog and keeps running far away");
    const QList<TimelineClip> result
        = CaptionReflow::reflow({ captionClip(1, 0, 14, sentence) }, packed(0, 1), 1920, 1080, 0.2);
    ASSERT_GT(result.size(), 1) << "a narrow box cannot hold the sentence on one line";
    EXPECT_EQ(textsOf(result).join(QLatin1Char(' ')), sentence) << "every word, in order";

    // The same sentence in a wide box fits on fewer pages.
    const QList<TimelineClip> wide
        = CaptionReflow::reflow({ captionClip(1, 0, 14, sentence) }, packed(0, 1), 1920, 1080, 1.0);
    EXPECT_LT(wide.size(), result.size());

    // A word wider than the box still makes a page of its own.
    const QList<TimelineClip> huge = CaptionReflow::reflow(
        { captionClip(1, 0, 3, QStringLiteral("ok incomprehensibilities ok")) }, packed(0, 1), 200, 1080, 0.2);
    EXPECT_TRUE(textsOf(huge).contains(QStringLiteral("incomprehensibilities")));
}

TEST(CaptionReflow, pagesNeverRunIntoTheNextOne_andLastAtLeastFiftyMilliseconds)
{
    TimelineClip clip = captionClip(1, 0, 3, QStringLiteral("one two three"));
    clip.textStyle->wordTimings = { { 0, 1.5 }, { 1.0, 1.02 }, { 2, 3 } };
    const QList<TimelineClip> result = CaptionReflow::reflow({ clip }, packed(1, 0), 1920, 1080);
    ASSERT_EQ(result.size(), 3);
    EXPECT_NEAR(result[0].endSeconds(), 1.0, 1e-9) << "cut at the next word's start";
    EXPECT_NEAR(result[1].start.seconds, 1.0, 1e-9);
    EXPECT_NEAR(result[1].duration.seconds, 0.05, 1e-9) << "stretched to 0.05 s";
}

TEST(CaptionReflow, withoutLimits_restylesInPlace)
{
    TimelineClip labelled = captionClip(2, 5, 1, QStringLiteral("from label"));
    labelled.textStyle.reset();
    TimelineClip onPath = captionClip(1, 0, 2, QStringLiteral("on a path"));
    onPath.textStyle->pathClipID = test::clipId(50);
    onPath.textStyle->pathOffset = 0.3;
    onPath.textStyle->wordTimings = { { 0, 0.5 }, { 0.5, 1 }, { 1, 2 } };
    TextClipStyle style = packed(0, 0);
    style.colorHex = QStringLiteral("#FF0000");

    const QList<TimelineClip> result
        = CaptionReflow::reflow({ labelled, onPath }, style, 1920, 1080, 0.7, 0.2, QPointF(0.1, 0.1));
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].id, test::clipId(1));
    EXPECT_EQ(result[0].textStyle->text, QStringLiteral("on a path"));
    EXPECT_EQ(result[0].textStyle->pathClipID, test::clipId(50)) << "its own path";
    EXPECT_EQ(result[0].textStyle->wordTimings.size(), 3);
    EXPECT_EQ(result[0].textStyle->colorHex, QStringLiteral("#FF0000"));
    EXPECT_DOUBLE_EQ(result[0].transform.width, 0.7);
    EXPECT_DOUBLE_EQ(result[0].transform.height, 0.2);
    EXPECT_DOUBLE_EQ(result[0].transform.x, 0.4) << "the position is kept in place";

    EXPECT_EQ(result[1].id, test::clipId(2));
    EXPECT_EQ(result[1].textStyle->text, QStringLiteral("from label"));
    EXPECT_FALSE(result[1].textStyle->pathClipID) << "no style of its own: no path";
    EXPECT_DOUBLE_EQ(result[1].start.seconds, 5);
}

TEST(CaptionReflow, onlyTopLevelCaptionsWithWordsCount)
{
    TimelineClip grouped = captionClip(1, 0, 1, QStringLiteral("grouped words"));
    grouped.parentID = test::clipId(9);
    const TimelineClip title = test::timelineClip(2, TrackKind::overlays, 0, 1, 0, ClipKind::title);
    EXPECT_TRUE(CaptionReflow::reflow({ grouped, title }, packed(3, 0), 1920, 1080).isEmpty());
    EXPECT_TRUE(
        CaptionReflow::reflow({ captionClip(3, 0, 1, QStringLiteral("... !")) }, packed(0, 0), 1920, 1080).isEmpty());
    // A canvas of height 0 measures as one point high and still pages.
    EXPECT_GE(CaptionReflow::reflow({ captionClip(4, 0, 1, QStringLiteral("a b")) }, packed(0, 1), 0, 0).size(), 1);
}

} // namespace
} // namespace velotrine
