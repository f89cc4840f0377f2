#include "Core/Commands/SwapClipBlockOrderCommand.h"
#include "Core/Commands/SwapClipOrderCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::numberedScreenClip;
using test::projectWith;
using test::startOf;
using test::timelineClip;
using test::validationFailure;
using test::zoomBlock;

TimelineClip overlay(int n, double start, double duration)
{
    return timelineClip(n, TrackKind::overlays, start, duration, 0, ClipKind::overlay);
}

TEST(SwapClipOrderCommand, overlayLane_laysOnlyTheChangedStretch_cameraLane_laysTheWholeLane)
{
    VelotrineProject project = projectWith({ overlay(1, 2, 3), overlay(2, 6, 1), overlay(3, 10, 1) });
    SwapClipOrderCommand(clipId(2), -1).execute(project);
    EXPECT_EQ(startOf(project, 2), 2);
    EXPECT_EQ(startOf(project, 1), 3);
    EXPECT_EQ(startOf(project, 3), 10);

    VelotrineProject camera
        = projectWith({ timelineClip(1, TrackKind::camera, 4, 3), timelineClip(2, TrackKind::camera, 8, 1),
            timelineClip(3, TrackKind::camera, 12, 0), timelineClip(4, TrackKind::camera, 13, 1) });
    SwapClipOrderCommand(clipId(2), -1).execute(camera);
    EXPECT_EQ(startOf(camera, 2), 0);
    EXPECT_EQ(startOf(camera, 1), 1);
    EXPECT_EQ(startOf(camera, 3), 4);
    EXPECT_DOUBLE_EQ(startOf(camera, 4), 4.001); // a clip of no length still advances by 1 ms
}

TEST(SwapClipOrderCommand, validation_messages)
{
    TimelineClip member = overlay(5, 0, 1);
    member.parentID = clipId(9);
    const VelotrineProject project
        = projectWith({ overlay(1, 0, 1), overlay(2, 2, 1), member, timelineClip(3, TrackKind::music, 0, 1) });
    EXPECT_EQ(validationFailure(SwapClipOrderCommand(clipId(7), 1), project), QStringLiteral("Clip not found"));
    EXPECT_EQ(validationFailure(SwapClipOrderCommand(clipId(5), 1), project),
        QStringLiteral("Can\u2019t reorder inside a compound from here"));
    EXPECT_EQ(validationFailure(SwapClipOrderCommand(clipId(3), 1), project),
        QStringLiteral("No neighbor to swap on this lane"));
    EXPECT_EQ(validationFailure(SwapClipOrderCommand(clipId(1), -1), project),
        QStringLiteral("No neighbor in that direction"));
    EXPECT_EQ(validationFailure(SwapClipOrderCommand(clipId(1), 1), project), std::nullopt);
}

TEST(SwapClipOrderCommand, mainScreenSwap_keepsEachZoomOnItsMoment_andUndoRestoresExactly)
{
    const VelotrineProject before = projectWith(
        { numberedScreenClip(1, 0, 4), numberedScreenClip(2, 4, 6, 10) }, { zoomBlock(1, 1, 2), zoomBlock(2, 6, 8) });
    VelotrineProject project = before;
    SwapClipOrderCommand command(clipId(2), -1);
    command.execute(project);
    EXPECT_EQ(startOf(project, 2), 0);
    EXPECT_EQ(startOf(project, 1), 6);
    ASSERT_EQ(project.timeline.zooms.size(), 2);
    EXPECT_TRUE(test::hasRange(project.timeline.zooms[0], 2, 4)); // was 2 s into clip 2
    EXPECT_TRUE(test::hasRange(project.timeline.zooms[1], 7, 8)); // was 1 s into clip 1
    command.undo(project);
    EXPECT_EQ(project.timeline, before.timeline);
}

TEST(SwapClipBlockOrderCommand, aRunWithAnUnselectedClipInsideMovesAsOneBlock)
{
    const VelotrineProject before
        = projectWith({ overlay(1, 0, 1), overlay(2, 1, 1), overlay(3, 2, 1), overlay(4, 3, 2), overlay(5, 6, 1) });
    for (const int direction : { 1, 5 }) {
        VelotrineProject project = before;
        SwapClipBlockOrderCommand command({ clipId(3), clipId(1) }, direction);
        ASSERT_EQ(validationFailure(command, project), std::nullopt);
        command.execute(project);
        EXPECT_EQ(startOf(project, 4), 0); // the clip after the block moves in front of it
        EXPECT_EQ(startOf(project, 1), 2);
        EXPECT_EQ(startOf(project, 2), 3);
        EXPECT_EQ(startOf(project, 3), 4);
        EXPECT_EQ(startOf(project, 5), 6);
    }
    VelotrineProject project = before;
    SwapClipBlockOrderCommand earlier({ clipId(4), clipId(5) }, -1);
    earlier.execute(project);
    EXPECT_EQ(startOf(project, 4), 2);
    EXPECT_EQ(startOf(project, 5), 4);
    EXPECT_EQ(startOf(project, 3), 5);
}

TEST(SwapClipBlockOrderCommand, onlyTheLanesThatCanMoveChange)
{
    TimelineClip member = overlay(9, 0, 1);
    member.parentID = clipId(8);
    const VelotrineProject before = projectWith({ overlay(1, 0, 1), overlay(2, 1, 1),
        timelineClip(3, TrackKind::music, 0, 1), timelineClip(4, TrackKind::music, 5, 1), member });
    VelotrineProject project = before;
    SwapClipBlockOrderCommand command({ clipId(2), clipId(3) }, 1);
    ASSERT_EQ(validationFailure(command, project), std::nullopt);
    command.execute(project);
    EXPECT_EQ(startOf(project, 2), 1); // last on its lane: stays
    EXPECT_EQ(startOf(project, 4), 0);
    EXPECT_EQ(startOf(project, 3), 1);
    command.undo(project);
    EXPECT_EQ(project.timeline, before.timeline);

    EXPECT_EQ(
        validationFailure(SwapClipBlockOrderCommand({ clipId(1) }, 0), before), QStringLiteral("Nothing to swap"));
    EXPECT_EQ(validationFailure(SwapClipBlockOrderCommand({ clipId(9) }, 1), before),
        QStringLiteral("No neighbor to swap on this lane"));
    EXPECT_EQ(validationFailure(SwapClipBlockOrderCommand({}, 1), before),
        QStringLiteral("No neighbor to swap on this lane"));
}

} // namespace
} // namespace velotrine
