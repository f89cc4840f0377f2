#include "Features/Timeline/Gestures/ClipLaneTargeting.h"

#include "Core/Models/TimelineDocument.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

TimelineLane targetLane(TrackKind track, std::int64_t layer = 0) { return TimelineLane { track, layer }; }

const QList<TimelineLane> kTargetingLanes { targetLane(TrackKind::screen), targetLane(TrackKind::camera),
    targetLane(TrackKind::broll), targetLane(TrackKind::images), targetLane(TrackKind::captions),
    targetLane(TrackKind::music), targetLane(TrackKind::soundEffects), targetLane(TrackKind::microphone),
    targetLane(TrackKind::zoomPan), targetLane(TrackKind::markers) };

TEST(ClipLaneTargeting, stepsOneLanePer48PointsRoundingHalvesAway)
{
    struct Case {
        const char* name;
        double dy;
        int start;
        bool restrict;
        int expected;
    };
    const Case cases[] = {
        { "23 pt stays", 23, 2, false, 2 },
        { "24 pt steps down", 24, 2, false, 3 },
        { "-24 pt steps up", -24, 2, false, 1 },
        { "far up stops at the first lane", -5000, 2, false, 0 },
        { "restricted from music, far down: the last audio lane", 5000, 5, true, 7 },
        { "restricted from music, far up: the first audio lane", -5000, 5, true, 5 },
        { "restricted from the screen lane, far down: the last visual lane", 5000, 0, true, 4 },
        { "a start outside the lanes", 100, 42, false, 42 },
        { "a negative start", 100, -1, true, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipLaneTargeting::laneIndex(kTargetingLanes, c.dy, c.start, c.restrict), c.expected) << c.name;
}

TEST(ClipLaneTargeting, whichClipsMayEnterWhichLanes)
{
    struct Case {
        const char* name;
        TimelineClip clip;
        TimelineLane lane;
        bool expected;
    };
    const Case cases[] = {
        { "music onto sound effects", timelineClip(1, TrackKind::music, 0, 1), targetLane(TrackKind::soundEffects),
            true },
        { "captions onto b-roll", timelineClip(1, TrackKind::captions, 0, 1), targetLane(TrackKind::broll), true },
        { "b-roll onto the camera", timelineClip(1, TrackKind::broll, 0, 1), targetLane(TrackKind::camera), false },
        { "a screen clip on layer 1 onto overlays", timelineClip(1, TrackKind::screen, 0, 1, 1),
            targetLane(TrackKind::overlays), true },
        { "an overlay onto the screen", timelineClip(1, TrackKind::overlays, 0, 1), targetLane(TrackKind::screen),
            true },
        { "the main recording onto overlays", timelineClip(1, TrackKind::screen, 0, 1), targetLane(TrackKind::overlays),
            false },
        { "a camera clip onto its own layer", timelineClip(1, TrackKind::camera, 0, 1), targetLane(TrackKind::camera),
            true },
        { "music onto another music layer", timelineClip(1, TrackKind::music, 0, 1), targetLane(TrackKind::music, 3),
            true },
        { "music onto the microphone", timelineClip(1, TrackKind::music, 0, 1), targetLane(TrackKind::microphone),
            false },
        { "anything onto key display", timelineClip(1, TrackKind::overlays, 0, 1), targetLane(TrackKind::keyDisplay),
            false },
        { "anything onto the zoom lane", timelineClip(1, TrackKind::screen, 0, 1), targetLane(TrackKind::zoomPan),
            false },
        { "anything onto bookmarks", timelineClip(1, TrackKind::music, 0, 1), targetLane(TrackKind::markers), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipLaneTargeting::canRelocate(c.clip, c.lane), c.expected) << c.name;
}

TEST(ClipLaneTargeting, destinationOfTheAnchor)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(9, TrackKind::screen, 0, 1, 2) };
    TimelineDocument lockedImages;
    lockedImages.lockedLanes = { targetLane(TrackKind::images).id() };
    struct Case {
        const char* name;
        TimelineClip clip;
        double dy;
        const TimelineDocument* timeline;
        TimelineLane expected;
    };
    const TimelineClip screen = timelineClip(1, TrackKind::screen, 0, 1);
    const TimelineClip broll = timelineClip(2, TrackKind::broll, 0, 1);
    const TimelineClip music = timelineClip(3, TrackKind::music, 0, 1);
    const Case cases[] = {
        { "past the only screen lane: a layer above the highest", screen, 24, &timeline,
            targetLane(TrackKind::screen, 3) },
        { "past it without a project: home + 1", screen, 24, nullptr, targetLane(TrackKind::screen, 1) },
        { "up past the first lane: a new layer too", screen, -24, nullptr, targetLane(TrackKind::screen, 1) },
        { "b-roll onto images", broll, 48, nullptr, targetLane(TrackKind::images) },
        { "a locked candidate gives the home lane", broll, 48, &lockedImages, targetLane(TrackKind::broll) },
        { "music onto sound effects", music, 48, nullptr, targetLane(TrackKind::soundEffects) },
        { "music dragged past every audio lane: a new music layer, never the microphone", music, 5000, nullptr,
            targetLane(TrackKind::music, 1) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ClipLaneTargeting::destinationLane(c.clip, c.clip.lane(), c.dy, kTargetingLanes, c.timeline), c.expected)
            << c.name;
}

} // namespace
} // namespace velotrine
