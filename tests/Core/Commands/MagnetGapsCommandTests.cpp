#include "Core/Commands/MagnetGapsCommand.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/VelotrineError.h"

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velotrine {
namespace {

using test::clipId;
using test::numberedScreenClip;
using test::timelineClip;
using test::validationFailure;
using test::zoomBlock;

VelotrineProject projectWithGaps()
{
    VelotrineProject project;
    TimelineClip member = timelineClip(5, TrackKind::overlays, 9, 1, 0, ClipKind::overlay);
    member.parentID = clipId(9);
    project.timeline.clips = { timelineClip(4, TrackKind::music, 7, 2, 1), numberedScreenClip(2, 6, 3),
        timelineClip(3, TrackKind::microphone, 6.02, 3), numberedScreenClip(1, 2, 2), member,
        timelineClip(6, TrackKind::overlays, 12, 2) };
    project.timeline.zooms = { zoomBlock(2, 6.5, 8), zoomBlock(1, 2.5, 3.5) };
    return project;
}

TEST(MagnetGapsCommand, nameFollowsTheSelection)
{
    EXPECT_EQ(MagnetGapsCommand({}, {}).name(), QStringLiteral("MagnetGaps"));
    EXPECT_EQ(MagnetGapsCommand({ clipId(1) }, {}).name(), QStringLiteral("MagnetSelectionGaps"));
    EXPECT_EQ(MagnetGapsCommand({}, {}).kind(), EditorCommandKind::magnetGaps);
}

TEST(MagnetGapsCommand, validate_needsClipsOrASelectedClipAtAnyDepth)
{
    const VelotrineProject empty;
    EXPECT_EQ(validationFailure(MagnetGapsCommand({}, {}), empty), QStringLiteral("No clips to magnet"));
    const VelotrineProject project = projectWithGaps();
    EXPECT_EQ(validationFailure(MagnetGapsCommand({ clipId(77) }, {}), project),
        QStringLiteral("Select clips to remove gaps"));
    EXPECT_EQ(validationFailure(MagnetGapsCommand({ clipId(5) }, {}), project), std::nullopt); // a group member
    EXPECT_EQ(validationFailure(MagnetGapsCommand({}, {}), project), std::nullopt);
}

TEST(MagnetGapsCommand, executeThenUndo_restoresClipOrderAndZoomsExactly)
{
    for (const QSet<QUuid>& selection : { QSet<QUuid> {}, QSet<QUuid> { clipId(4), clipId(6) } }) {
        VelotrineProject project = projectWithGaps();
        const VelotrineProject before = project;
        auto command = std::make_shared<MagnetGapsCommand>(selection, std::set<TrackKind> { TrackKind::music });
        command->validate(project);
        command->execute(project);
        EXPECT_NE(project.timeline, before.timeline);
        command->undo(project);
        EXPECT_EQ(project.timeline.clips, before.timeline.clips);
        EXPECT_EQ(project.timeline.zooms, before.timeline.zooms);
        // A redo records again and gives the same result as the first execution.
        command->execute(project);
        const TimelineDocument once = project.timeline;
        command->undo(project);
        command->execute(project);
        EXPECT_EQ(project.timeline, once);
    }
}

TEST(MagnetGapsCommand, executeWithoutSelection_packsTheSpineWithCompanionsAndZooms)
{
    VelotrineProject project = projectWithGaps();
    MagnetGapsCommand command({}, {});
    command.execute(project);
    const QList<TimelineClip>& clips = project.timeline.clips;
    EXPECT_EQ(test::clipNamed(clips, 1).start.seconds, 0);
    EXPECT_EQ(test::clipNamed(clips, 2).start.seconds, 2);
    EXPECT_EQ(test::clipNamed(clips, 3).start.seconds, 2); // the microphone recorded with clip 2
    EXPECT_EQ(test::clipNamed(clips, 4).start.seconds, 7); // no follow tracks
    ASSERT_EQ(project.timeline.zooms.size(), 2);
    EXPECT_EQ(project.timeline.zooms[0].range.start.seconds, 0.5);
    EXPECT_EQ(project.timeline.zooms[1].range.start.seconds, 2.5);
}

TEST(MagnetGapsCommand, undoBeforeAnyExecution_failsAndKeepsTheTimeline)
{
    VelotrineProject project = projectWithGaps();
    const VelotrineProject before = project;
    MagnetGapsCommand command({}, {});
    EXPECT_THROW(command.undo(project), VelotrineError);
    EXPECT_EQ(project, before);
}

} // namespace
} // namespace velotrine
