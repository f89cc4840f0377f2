#include "Core/Timeline/OverlayPlaybackSlot.h"

#include "Core/Utilities/Uuid.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace velotrine {
namespace {

const QUuid kMediaA = QUuid::fromString(QStringLiteral("{0000000A-0000-4000-8000-000000000000}"));
const QUuid kMediaB = QUuid::fromString(QStringLiteral("{0000000B-0000-4000-8000-000000000000}"));

TimelineClip slotClipOf(ClipKind kind, double start, double end, std::optional<QUuid> media = std::nullopt,
    std::int64_t layer = 0, TrackKind track = TrackKind::overlays)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = layer;
    clip.mediaID = media;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(end - start);
    return clip;
}

TimelineClip picture(double start, double end, QUuid media = QUuid::createUuid())
{
    return slotClipOf(ClipKind::overlay, start, end, media);
}

// Which of the named clips are active (by their position in `clips`), -1 for none.
int activeIndex(double time, const QList<TimelineClip>& clips)
{
    const QList<TimelineClip> active = OverlayPlaybackSlot::preferredActiveClips(time, clips);
    if (active.isEmpty())
        return -1;
    EXPECT_EQ(active.size(), 1);
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (clips[i].id == active.front().id)
            return int(i);
    }
    return -2;
}

TEST(OverlayPlaybackSlot, laneRules_choseTheActiveClipPerLane)
{
    const TimelineClip a = picture(0, 5, kMediaA);
    const TimelineClip b = picture(5, 10, kMediaB);
    const TimelineClip aCut = picture(5, 10, kMediaA);
    const TimelineClip freeze = slotClipOf(ClipKind::freezeFrame, 3, 4, kMediaB);
    const TimelineClip wide = picture(0, 10, kMediaA);
    const TimelineClip inner = picture(2, 3, kMediaB);
    const TimelineClip firstEqual = picture(1, 4);
    const TimelineClip secondEqual = picture(1, 4);
    const TimelineClip captionA = slotClipOf(ClipKind::caption, 0, 5);
    const TimelineClip captionB = slotClipOf(ClipKind::caption, 5.002, 8);
    struct Case {
        const char* name;
        QList<TimelineClip> clips;
        double time;
        int expected; // index into clips, -1 for none
    };
    const std::vector<Case> cases = {
        { "different media, before the hand-over", { a, b }, 4.999, 0 },
        { "different media, the follower leads in by 0.5 ms", { a, b }, 4.9996, 1 },
        { "different media, at the cut", { a, b }, 5.0, 1 },
        { "same media at the cut", { a, aCut }, 5.0, 0 },
        { "same media, 1.6 ms after the cut", { a, aCut }, 5.0016, 0 },
        { "same media, 1.7 ms after the cut", { a, aCut }, 5.0017, 1 },
        { "same media listed later-first", { aCut, a }, 5.0, 0 },
        { "a freeze frame wins", { wide, freeze }, 3.5, 1 },
        { "a freeze frame wins in either order", { freeze, wide }, 3.5, 0 },
        { "equal starts: the later listed", { firstEqual, secondEqual }, 2, 1 },
        { "inner picture, before its lead-in", { wide, inner }, 1.999, 0 },
        { "inner picture, inside its lead-in", { wide, inner }, 1.9996, 1 },
        { "inner picture holds its tail", { wide, inner }, 3.02, 1 },
        { "after the inner tail", { wide, inner }, 3.04, 0 },
        { "hairline caption gap bridged", { captionA, captionB }, 5.001, 0 },
        { "empty list", {}, 1, -1 },
        { "a clip that does not claim the time", { picture(0, 1) }, 2, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(activeIndex(c.time, c.clips), c.expected);
    }
}

TEST(OverlayPlaybackSlot, containsPlayhead_appliesLeadInsAndTailsByKind)
{
    const TimelineClip lone = picture(0, 5);
    const TimelineClip late = picture(5, 10);
    const TimelineClip group = slotClipOf(ClipKind::group, 0, 5);
    const TimelineClip shape = slotClipOf(ClipKind::shape, 0, 5);
    TimelineClip styled = slotClipOf(ClipKind::overlay, 2, 4);
    styled.textStyle = TextClipStyle::titleDefault(QStringLiteral("T"));
    const TimelineClip caption = slotClipOf(ClipKind::caption, 2, 4);
    const TimelineClip near = picture(0, 5);
    const TimelineClip follower3ms = picture(5.003, 6);
    const TimelineClip follower4ms = picture(5.004, 6);
    const TimelineClip otherLane = slotClipOf(ClipKind::overlay, 5, 6, std::nullopt, 1);
    struct Case {
        const char* name;
        TimelineClip clip;
        QList<TimelineClip> peers;
        double time;
        bool expected;
    };
    const std::vector<Case> cases = {
        { "picture tail of 1/30 s", lone, { lone }, 5.033, true },
        { "past the picture tail", lone, { lone }, 5.034, false },
        { "lead-in of 2 ms without a follower", late, { late }, 4.9981, true },
        { "before that lead-in", late, { late }, 4.9979, false },
        { "group tail", group, { group }, 5.0016, true },
        { "past the group tail", group, { group }, 5.0017, false },
        { "shape tail", shape, { shape }, 5.0017, false },
        { "caption starts exactly", caption, {}, 2.0, true },
        { "caption ends exclusively", caption, {}, 4.0, false },
        { "any clip with a text style is text", styled, {}, 4.0, false },
        { "a follower 3 ms later counts", near, { near, follower3ms }, 5.02, false },
        { "a follower 4 ms later does not", near, { near, follower4ms }, 5.02, true },
        { "a follower on another lane does not count", near, { near, otherLane }, 5.02, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlayPlaybackSlot::containsPlayhead(c.time, c.clip, c.peers), c.expected);
    }
}

TEST(OverlayPlaybackSlot, motionSpan_followsSeamlessRunsOfTheSameMedia)
{
    const QList<TimelineClip> run { picture(0, 2, kMediaA), picture(2, 4, kMediaA), picture(4.001, 6, kMediaA),
        picture(6.01, 7, kMediaA), picture(4, 9, kMediaB) };
    const auto [secondStart, secondEnd] = OverlayPlaybackSlot::continuousMotionSpan(run[1], run);
    EXPECT_EQ(secondStart, 0);
    EXPECT_NEAR(secondEnd, 6, 1e-12);
    const auto [lastStart, lastEnd] = OverlayPlaybackSlot::continuousMotionSpan(run[3], run);
    EXPECT_EQ(lastStart, 6.01) << "a 10 ms gap breaks the run";
    EXPECT_NEAR(lastEnd, 7, 1e-12);
    const TimelineClip stranger = picture(1, 3, kMediaA);
    EXPECT_EQ(OverlayPlaybackSlot::continuousMotionSpan(stranger, run), std::make_pair(1.0, 3.0));
}

TEST(OverlayPlaybackSlot, activeSlots_carryLaneAndMediaIdAcrossACut)
{
    TimelineClip a = picture(0, 5, kMediaA);
    a.layerIndex = 2;
    TimelineClip b = picture(5, 10, kMediaA);
    b.layerIndex = 2;
    const QList<TimelineClip> clips { a, b };
    const auto before = OverlayPlaybackSlot::activeSlots(4, clips);
    const auto after = OverlayPlaybackSlot::activeSlots(6, clips);
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(before[0].id, QStringLiteral("overlays#2#") + uuidString(kMediaA));
    EXPECT_EQ(before[0].id.size(), 11 + 36);
    EXPECT_EQ(before[0].id, after[0].id);
    EXPECT_EQ(before[0].clip.id, a.id);
    EXPECT_EQ(after[0].clip.id, b.id);
    EXPECT_EQ(before[0].motionStart, 0);
    EXPECT_EQ(before[0].motionEnd, 10);

    TimelineClip unmedia = slotClipOf(ClipKind::shape, 0, 5, std::nullopt, 0, TrackKind::images);
    const auto own = OverlayPlaybackSlot::activeSlots(1, { unmedia });
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].id, QStringLiteral("images#0#") + uuidString(unmedia.id));
    EXPECT_TRUE(OverlayPlaybackSlot::activeSlots(1, {}).isEmpty());
}

TEST(OverlayPlaybackSlot, activeClips_oneEntryPerLaneInADeterministicOrder)
{
    const TimelineClip top = slotClipOf(ClipKind::overlay, 0, 5, kMediaA, 3);
    const TimelineClip bottom = slotClipOf(ClipKind::overlay, 0, 5, kMediaA, 1);
    const TimelineClip screen = slotClipOf(ClipKind::screenVideo, 0, 5, kMediaB, 0, TrackKind::screen);
    for (const QList<TimelineClip>& clips : { QList { top, bottom, screen }, QList { screen, bottom, top } }) {
        const QList<TimelineClip> active = OverlayPlaybackSlot::preferredActiveClips(1, clips);
        ASSERT_EQ(active.size(), 3);
        EXPECT_EQ(active[0].id, screen.id);
        EXPECT_EQ(active[1].id, bottom.id);
        EXPECT_EQ(active[2].id, top.id);
        const auto laneSlots = OverlayPlaybackSlot::activeSlots(1, clips);
        ASSERT_EQ(laneSlots.size(), 3);
        EXPECT_EQ(laneSlots[0].clip.id, screen.id) << "layer 0 first";
        EXPECT_EQ(laneSlots[2].clip.id, top.id);
    }
}

TEST(OverlayPlaybackSlot, equalSlotsHashAlike)
{
    const TimelineClip clip = picture(0, 5, kMediaA);
    const OverlayPlaybackSlot a { QStringLiteral("x"), clip, 0.0, 5 };
    const OverlayPlaybackSlot b { QStringLiteral("x"), clip, -0.0, 5 };
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

} // namespace
} // namespace velotrine
