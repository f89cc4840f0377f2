#include "Core/Timeline/TransitionEffect.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace velotrine {
namespace {

using Style = TransitionRef::Style;
using test::clipId;
using test::numberedScreenClip;
using TransitionEffect::Sample;

TransitionRef transition(int n, int from, int to, double duration, Style style = Style::dissolve)
{
    TransitionRef ref;
    ref.id = clipId(500 + n);
    ref.betweenClipA = clipId(from);
    ref.betweenClipB = clipId(to);
    ref.style = style;
    ref.duration = MediaTime(duration);
    return ref;
}

// Two clips cut at 10 s.
const QList<TimelineClip> kClips { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10) };

struct ProgressCase {
    double transitionLength;
    double time;
    std::optional<double> progress;
};

TEST(TransitionEffect, pair_isCentredOnTheCutWithAMinimumLength)
{
    const ProgressCase cases[] = {
        { 1.0, 9.49, std::nullopt },
        { 1.0, 10.51, std::nullopt },
        { 1.0, 9.4995, 0.0 },
        { 1.0, 10.5005, 1.0 },
        { 1.0, 10.0, 0.5 },
        { 1.0, 9.75, 0.25 },
        { 0.02, 9.98, 0.25 },
        { 0.02, 10.02, 0.75 },
        { 0.02, 9.95, std::nullopt },
        { 0.02, 10.05, std::nullopt },
    };
    for (const ProgressCase& c : cases) {
        const auto result = TransitionEffect::pair(c.time, { transition(1, 1, 2, c.transitionLength) }, kClips);
        ASSERT_EQ(result.has_value(), c.progress.has_value()) << c.transitionLength << " at " << c.time;
        if (result) {
            EXPECT_NEAR(result->progress, *c.progress, 1e-9) << c.transitionLength << " at " << c.time;
            EXPECT_EQ(result->outgoingClipID, clipId(1));
            EXPECT_EQ(result->incomingClipID, clipId(2));
        }
    }
}

TEST(TransitionEffect, pair_takesTheFirstInListOrderAndSkipsWhatCannotPlay)
{
    const QList<TimelineClip> clips { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 0.5),
        numberedScreenClip(3, 10.5, 5) };
    // Windows around 10.0 and 10.5 overlap at 10.25; the list's first wins.
    const auto later = TransitionEffect::pair(10.25, { transition(2, 2, 3, 1), transition(1, 1, 2, 1) }, clips);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->outgoingClipID, clipId(2));

    EXPECT_FALSE(TransitionEffect::pair(10, { transition(1, 1, 2, 1, Style::none) }, clips));
    EXPECT_FALSE(TransitionEffect::pair(10, { transition(1, 1, 9, 1) }, clips));
    EXPECT_FALSE(TransitionEffect::pair(10, { transition(1, 1, 2, 1) }, { numberedScreenClip(1, 0, 10) }));
    // A style none ahead in the list does not hide a playable one.
    EXPECT_TRUE(TransitionEffect::pair(10, { transition(1, 1, 2, 1, Style::none), transition(2, 1, 2, 1) }, clips));
}

struct SampleCase {
    Style style;
    double progress;
    Sample outgoing;
    Sample incoming;
};

void expectSample(const Sample& actual, const Sample& expected)
{
    EXPECT_NEAR(actual.opacity, expected.opacity, 1e-12);
    EXPECT_NEAR(actual.offsetX, expected.offsetX, 1e-12);
    EXPECT_NEAR(actual.offsetY, expected.offsetY, 1e-12);
    EXPECT_NEAR(actual.scale, expected.scale, 1e-12);
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-12);
    EXPECT_NEAR(actual.blur, expected.blur, 1e-12);
}

TEST(TransitionEffect, applyPair_followsEachStylesCurve)
{
    const Sample neutral;
    // s = smoothstep(0.25) = 0.15625
    const double s = 0.15625;
    const SampleCase cases[] = {
        { Style::dissolve, 0.5, neutral, { 0.5, 0, 0, 1, 0, 0 } },
        { Style::fade, 0.5, { 0, 0, 0, 1, 0, 0 }, { 0, 0, 0, 1, 0, 0 } },
        { Style::fade, 0.25, { 0.5, 0, 0, 1, 0, 0 }, { 0, 0, 0, 1, 0, 0 } },
        { Style::spin, 0, neutral, { 0, 0, 0, 0.92, 80, 0 } },
        { Style::swipeLeft, 1, { 1, -1, 0, 1, 0, 0 }, { 1, 0, 0, 1, 0, 0 } },
        { Style::swipeDown, 0.25, { 1, 0, s, 1, 0, 0 }, { 1, 0, s - 1, 1, 0, 0 } },
        { Style::slide, 0.25, { 1, -0.55 * s, 0, 1, 0, 0 }, { 1, 0.55 * (1 - s), 0, 1, 0, 0 } },
        { Style::blur, 0.5, { 1, 0, 0, 1.02, 0, 10 }, { 0.5, 0, 0, 1.04, 0, 8 } },
        { Style::blur, 0, { 1, 0, 0, 1, 0, 0 }, { 0, 0, 0, 1.08, 0, 0 } },
        { Style::zoom, 1, { 0, 0, 0, 1.42, 0, 0 }, { 1, 0, 0, 1, 0, 0 } },
        { Style::zoomIn, 0, neutral, { 0, 0, 0, 1.48, 0, 0 } },
        { Style::zoomOut, 0.25, { 1 - s, 0, 0, 1 + 0.42 * s, 0, 0 }, { s, 0, 0, 0.62 + 0.38 * s, 0, 0 } },
        { Style::twist, 1, { 0, 0, 0, 1.18, -28, 0 }, { 1, 0, 0, 1, 0, 0 } },
        { Style::none, 0.5, neutral, neutral },
        // Out of range and undefined progress clamp.
        { Style::swipeLeft, -2, neutral, { 1, 1, 0, 1, 0, 0 } },
        { Style::swipeLeft, 3, { 1, -1, 0, 1, 0, 0 }, { 1, 0, 0, 1, 0, 0 } },
        { Style::dissolve, std::numeric_limits<double>::quiet_NaN(), neutral, { 0, 0, 0, 1, 0, 0 } },
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.style) << " at " << c.progress);
        const TransitionEffect::Samples samples = TransitionEffect::applyPair(c.style, c.progress);
        expectSample(samples.outgoing, c.outgoing);
        expectSample(samples.incoming, c.incoming);
    }
}

TEST(TransitionEffect, groupedStyles_listThirteenStylesInThreeGroups)
{
    const QList<TransitionEffect::StyleGroup> groups = TransitionEffect::groupedStyles();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].group, QStringLiteral("Blend"));
    EXPECT_EQ(groups[0].styles, (QList<Style> { Style::dissolve, Style::fade, Style::blur }));
    EXPECT_EQ(groups[1].group, QStringLiteral("Swipe"));
    EXPECT_EQ(groups[1].styles,
        (QList<Style> { Style::slide, Style::swipeLeft, Style::swipeRight, Style::swipeUp, Style::swipeDown }));
    EXPECT_EQ(groups[2].group, QStringLiteral("Lens"));
    EXPECT_EQ(
        groups[2].styles, (QList<Style> { Style::zoom, Style::zoomIn, Style::zoomOut, Style::spin, Style::twist }));
    EXPECT_EQ(displayName(Style::zoom), QStringLiteral("Punch"));
}

} // namespace
} // namespace velotrine
