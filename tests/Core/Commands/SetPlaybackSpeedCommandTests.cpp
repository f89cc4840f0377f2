#include "Core/Commands/SetPlaybackSpeedCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::hasRange;
using test::numberedScreenClip;
using test::projectWith;
using test::startOf;
using test::timelineClip;
using test::validationFailure;
using test::zoomBlock;

TEST(SetPlaybackSpeedCommand, validation_speedRangeThenTheClip)
{
    const VelotrineProject project = projectWith({ numberedScreenClip(1, 0, 10) });
    for (const auto& [speed, accepted] :
        { std::pair { 0.05, false }, { 0.0501, true }, { 20.0, true }, { 20.01, false } }) {
        EXPECT_EQ(validationFailure(SetPlaybackSpeedCommand(clipId(9), speed, false), project),
            accepted ? QStringLiteral("Clip not found") : QStringLiteral("Speed out of range"))
            << speed;
    }
    EXPECT_EQ(validationFailure(SetPlaybackSpeedCommand(QList<QUuid> {}, 1, false), project),
        QStringLiteral("Clip not found"));
}

TEST(SetPlaybackSpeedCommand, withoutRipple_retimesTheClipAndItsKeyframesOnly)
{
    TimelineClip clip = numberedScreenClip(1, 0, 10, 3);
    LayerKeyframe early;
    early.time = 2;
    LayerKeyframe late;
    late.time = 8;
    clip.keyframes = { early, late };
    const VelotrineProject before = projectWith({ clip, numberedScreenClip(2, 10, 5) }, { zoomBlock(1, 12, 14) });
    VelotrineProject project = before;
    SetPlaybackSpeedCommand command({ clipId(1), clipId(1) }, 2, false); // a repeated id counts once
    command.execute(project);
    const TimelineClip& retimed = clipNamed(project.timeline.clips, 1);
    EXPECT_EQ(retimed.duration.seconds, 5);
    EXPECT_EQ(retimed.start.seconds, 0);
    EXPECT_EQ(retimed.sourceIn.seconds, 3);
    EXPECT_EQ(retimed.keyframes[0].time, 1);
    EXPECT_EQ(retimed.keyframes[1].time, 4);
    EXPECT_EQ(startOf(project, 2), 10);
    EXPECT_EQ(project.timeline.zooms, before.timeline.zooms);
    command.undo(project);
    EXPECT_EQ(project.timeline, before.timeline);
}

TEST(SetPlaybackSpeedCommand, rippleOfTheMainScreenClip_movesLaterClipsAndRemapsTheZooms)
{
    const VelotrineProject before = projectWith({ numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10, 10) },
        { zoomBlock(1, 4, 6), zoomBlock(2, 12, 14), zoomBlock(3, 9.7, 9.9) });
    VelotrineProject slower = before;
    SetPlaybackSpeedCommand command(clipId(1), 0.5, true);
    command.execute(slower);
    EXPECT_EQ(startOf(slower, 2), 20);
    ASSERT_EQ(slower.timeline.zooms.size(), 3);
    EXPECT_TRUE(hasRange(slower.timeline.zooms[0], 8, 12));
    EXPECT_TRUE(hasRange(slower.timeline.zooms[1], 19.4, 19.8));
    EXPECT_TRUE(hasRange(slower.timeline.zooms[2], 22, 24));
    command.undo(slower);
    EXPECT_EQ(slower.timeline, before.timeline);

    VelotrineProject faster = before;
    SetPlaybackSpeedCommand(clipId(1), 2, true).execute(faster);
    EXPECT_EQ(startOf(faster, 2), 5);
    for (const ZoomBlock& zoom : faster.timeline.zooms)
        EXPECT_NE(zoom.id, clipId(1003)); // 4.85-4.95 s is under 0.2 s and goes
}

TEST(SetPlaybackSpeedCommand, rippleOfTwoClipsOfALane_movesALaterClipByBothChanges)
{
    VelotrineProject project
        = projectWith({ timelineClip(1, TrackKind::music, 0, 4), timelineClip(2, TrackKind::music, 4, 4),
            timelineClip(3, TrackKind::music, 8, 2), timelineClip(4, TrackKind::music, 20, 2, 1) });
    SetPlaybackSpeedCommand({ clipId(2), clipId(1) }, 2, true).execute(project);
    EXPECT_EQ(startOf(project, 2), 2);
    EXPECT_EQ(startOf(project, 3), 4);
    EXPECT_EQ(startOf(project, 4), 16); // every layer of the track follows
}

} // namespace
} // namespace velotrine
