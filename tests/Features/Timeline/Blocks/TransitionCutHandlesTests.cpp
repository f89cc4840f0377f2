#include "Features/Timeline/Blocks/TransitionCutHandles.h"

#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"

#include "../Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

TransitionRef cutTransition(int n, int from, int to, TransitionRef::Style style, double seconds)
{
    TransitionRef transition;
    transition.id = clipId(n);
    transition.betweenClipA = clipId(from);
    transition.betweenClipB = clipId(to);
    transition.style = style;
    transition.duration = MediaTime(seconds);
    return transition;
}

TEST(TransitionCutHandles, whichGapsAreCuts)
{
    struct Case {
        double gap;
        bool cut;
    };
    const Case cases[] = {
        { 0.079, true },
        { 0.081, false },
        { 0.08, false },
        { 0, true },
        { -0.0019, true },
        { -0.002, true },
        { -0.0021, false },
        { std::nan(""), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransitionCutHandles::isCut(c.gap), c.cut) << c.gap;
        // The same rule decides the pairs of a project (away from the bounds, which the sum of
        // start and gap does not hit exactly).
        if (std::isnan(c.gap) || c.gap == -0.002 || c.gap == 0.08)
            continue;
        auto project = test::panelProject(
            { timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 2 + c.gap, 2) });
        const auto pairs = TransitionCutHandles::pairs(project.get());
        ASSERT_EQ(pairs.size(), 1) << c.gap;
        EXPECT_EQ(pairs[0].has_value(), c.cut) << c.gap;
    }
}

TEST(TransitionCutHandles, pairsFollowTheStartOrderOfTheMainPictureAlone)
{
    TimelineClip group = timelineClip(9, TrackKind::screen, 6, 1, 0, ClipKind::group);
    // In document order 3, 1, 2: the pairs are 1→2 and 2→3, by start.
    auto project = test::panelProject({ timelineClip(3, TrackKind::screen, 4, 2),
        timelineClip(1, TrackKind::screen, 0, 2), timelineClip(5, TrackKind::screen, 2, 3, 1),
        timelineClip(6, TrackKind::music, 2, 3), group, timelineClip(2, TrackKind::screen, 2, 2) });
    project->timeline.transitions = {
        cutTransition(50, 3, 2, TransitionRef::Style::fade, 0.4), // stored the other way round
        cutTransition(51, 1, 2, TransitionRef::Style::none, 0.4),
        cutTransition(52, 2, 3, TransitionRef::Style::spin, 0.6),
    };
    const auto pairs = TransitionCutHandles::pairs(project.get());
    ASSERT_EQ(pairs.size(), 2);
    ASSERT_TRUE(pairs[0] && pairs[1]);
    EXPECT_EQ(pairs[0]->clipA, clipId(1));
    EXPECT_EQ(pairs[0]->clipB, clipId(2));
    EXPECT_DOUBLE_EQ(pairs[0]->cutSeconds, 2);
    EXPECT_FALSE(pairs[0]->transition) << "a none style leaves the cut empty";
    EXPECT_EQ(pairs[1]->index, 1);
    EXPECT_DOUBLE_EQ(pairs[1]->cutSeconds, 4);
    ASSERT_TRUE(pairs[1]->transition);
    EXPECT_EQ(pairs[1]->transition->id, clipId(52));

    project->timeline.transitions = { cutTransition(50, 3, 2, TransitionRef::Style::fade, 0.4) };
    EXPECT_FALSE(TransitionCutHandles::pairs(project.get())[1]->transition) << "the reverse direction does not count";
    EXPECT_TRUE(TransitionCutHandles::pairs(nullptr).isEmpty());
}

TEST(TransitionCutHandles, theCacheFollowsClipsAndTransitions)
{
    auto project
        = test::panelProject({ timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 2, 2) });
    TransitionCutHandles::PairCache cache;
    const auto print = [](const VelotrineProject& p) { return TimelineClipIndex::fingerprint(p.timeline.clips); };
    EXPECT_FALSE(cache.resolve(project.get(), print(*project))[0]->transition);
    project->timeline.transitions = { cutTransition(50, 1, 2, TransitionRef::Style::blur, 0.4) };
    EXPECT_TRUE(cache.resolve(project.get(), print(*project))[0]->transition);
    project->timeline.clips[1].start = MediaTime(3);
    EXPECT_FALSE(cache.resolve(project.get(), print(*project))[0]);
}

TEST(TransitionCutHandles, widthsDurationsAndTooltips)
{
    TransitionCutPair empty;
    TransitionCutPair held;
    held.transition = cutTransition(50, 1, 2, TransitionRef::Style::dissolve, 0.4);
    TimelinePanelState state;
    struct Case {
        const TransitionCutPair* pair;
        double pps;
        std::optional<double> live;
        double width;
        const char* tip;
    };
    const Case cases[] = {
        { &empty, 100, std::nullopt, 22, "Hover to add transition" },
        { &held, 50, std::nullopt, 28, "Dissolve · 0.40s — drag to resize" },
        { &held, 100, std::nullopt, 40, "Dissolve · 0.40s — drag to resize" },
        { &held, 100, 0.7, 70, "Dissolve · 0.70s — drag to resize" },
    };
    for (const Case& c : cases) {
        state.transitionDurationDrag.reset();
        if (c.live)
            state.transitionDurationDrag = TransitionDurationDrag { 0, 0.4, c.live };
        EXPECT_DOUBLE_EQ(TransitionCutHandles::barWidth(*c.pair, state, c.pps), c.width) << c.tip;
        EXPECT_EQ(TransitionCutHandles::toolTip(*c.pair, state), QString::fromUtf8(c.tip));
    }
    // A drag on another cut leaves this one as stored.
    state.transitionDurationDrag = TransitionDurationDrag { 3, 0.4, 1.5 };
    EXPECT_DOUBLE_EQ(TransitionCutHandles::durationSeconds(held, state), 0.4);
    EXPECT_DOUBLE_EQ(TransitionCutHandles::durationSeconds(empty, TimelinePanelState()), 0.35);
}

TEST(TransitionCutHandles, theFrameIsCentredOnTheCutBelowTheRowsMiddle)
{
    TransitionCutPair pair;
    pair.cutSeconds = 7;
    pair.transition = cutTransition(50, 1, 2, TransitionRef::Style::dissolve, 0.4);
    TimelineRowContext row;
    row.rect = QRectF(0, 0, 2000, 44);
    row.timeOrigin = 5;
    row.pixelsPerSecond = 100;
    const QRectF frame = TransitionCutHandles::frame(pair, TimelinePanelState(), row);
    EXPECT_DOUBLE_EQ(frame.center().x(), row.laneX(7));
    EXPECT_DOUBLE_EQ(frame.width(), 40);
    EXPECT_DOUBLE_EQ(frame.top(), 11);
    EXPECT_DOUBLE_EQ(frame.height(), 30);
}

TEST(TransitionCutHandles, aDraggedDurationStaysInRangeAtTheRealScale)
{
    struct Case {
        double base;
        double points;
        double pps;
        double seconds;
    };
    const Case cases[] = {
        { 0.4, 30, 100, 0.7 },
        { 0.4, -100, 100, 0.12 },
        { 0.4, 500, 100, 2.0 },
        // Below 1 px/s the translation is divided by the real scale.
        { 0.4, 0.5, 0.5, 1.4 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TransitionCutHandles::draggedDuration(c.base, c.points, c.pps), c.seconds, 1e-9)
            << c.points << " pt at " << c.pps;
}

} // namespace
} // namespace velotrine
