#include "Core/Commands/SetChangesPitchCommand.h"
#include "Core/Commands/SetClipsMutedCommand.h"
#include "Core/Commands/SetLaneHiddenCommand.h"
#include "Core/Commands/SetLaneLockedCommand.h"
#include "Core/Commands/SetVolumeCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::failureOf;
using test::projectWith;
using test::timelineClip;
using test::validationFailure;

TEST(SetVolumeCommand, rangeAndTheMuteThatFollowsTheVolume)
{
    struct Case {
        double volume;
        bool accepted;
        bool muted;
    };
    const Case cases[] = { { 0, true, true }, { 0.00005, true, true }, { 0.5, true, false }, { 2, true, false },
        { 2.01, false, false }, { -0.1, false, false } };
    for (const Case& c : cases) {
        TimelineClip clip = timelineClip(1, TrackKind::music, 0, 5);
        clip.isMuted = !c.muted;
        VelotrineProject project = projectWith({ clip });
        const VelotrineProject before = project;
        SetVolumeCommand command(clipId(1), c.volume);
        EXPECT_EQ(validationFailure(command, project),
            c.accepted ? std::nullopt : std::optional(QStringLiteral("Volume out of range")))
            << c.volume;
        if (!c.accepted)
            continue;
        command.execute(project);
        EXPECT_EQ(project.timeline.clips[0].isMuted, c.muted) << c.volume;
        command.undo(project);
        EXPECT_EQ(project, before);
    }
    VelotrineProject empty;
    EXPECT_EQ(failureOf([&] { SetVolumeCommand(clipId(1), 1).execute(empty); }), QStringLiteral("Clip not found"));
}

TEST(SetClipsMutedCommand, unmutingAnInaudibleClipGivesItFullVolume_whichUndoKeeps)
{
    TimelineClip quiet = timelineClip(1, TrackKind::music, 0, 5);
    quiet.volume = 0.02;
    quiet.isMuted = true;
    VelotrineProject project = projectWith({ quiet, timelineClip(2, TrackKind::music, 5, 5) });
    SetClipsMutedCommand unmute({ clipId(1), clipId(9) }, false);
    EXPECT_EQ(unmute.name(), QStringLiteral("UnmuteClips"));
    EXPECT_EQ(validationFailure(unmute, project), std::nullopt);
    unmute.execute(project);
    EXPECT_FALSE(project.timeline.clips[0].isMuted);
    EXPECT_EQ(project.timeline.clips[0].volume, 1);
    unmute.undo(project);
    EXPECT_TRUE(project.timeline.clips[0].isMuted);
    EXPECT_EQ(project.timeline.clips[0].volume, 1);

    EXPECT_EQ(
        validationFailure(SetClipsMutedCommand({ clipId(9) }, true), project), QStringLiteral("No clips to mute"));
    EXPECT_EQ(validationFailure(SetClipsMutedCommand({}, true), project), QStringLiteral("No clips to mute"));
    // A repeated id keeps the value from before the command for its undo.
    SetClipsMutedCommand twice({ clipId(2), clipId(2) }, true);
    twice.execute(project);
    twice.undo(project);
    EXPECT_FALSE(clipNamed(project.timeline.clips, 2).isMuted);
}

TEST(SetChangesPitchCommand, setsAndRestoresEachClip)
{
    TimelineClip keeps = timelineClip(2, TrackKind::music, 5, 5);
    keeps.changesPitch = false;
    VelotrineProject project = projectWith({ timelineClip(1, TrackKind::music, 0, 5), keeps });
    const VelotrineProject before = project;
    SetChangesPitchCommand command({ clipId(1), clipId(2) }, false);
    command.execute(project);
    EXPECT_FALSE(project.timeline.clips[0].changesPitch);
    command.undo(project);
    EXPECT_EQ(project, before);
    EXPECT_EQ(validationFailure(SetChangesPitchCommand({}, true), project), QStringLiteral("Clip not found"));
}

TEST(SetLaneCommands, hideAndLockUndoRestoreTheListsExactly)
{
    VelotrineProject project;
    project.timeline.hiddenTracks = { TrackKind::music };
    project.timeline.hiddenLanes = { QStringLiteral("captions#1") };
    project.timeline.lockedLanes = { QStringLiteral("music#0") };
    const VelotrineProject before = project;
    const TimelineLane lane { TrackKind::music, 0 };

    SetLaneHiddenCommand show(lane, false);
    EXPECT_EQ(show.name(), QStringLiteral("ShowLane"));
    show.execute(project);
    EXPECT_NE(project.timeline, before.timeline);
    show.undo(project);
    EXPECT_EQ(project.timeline, before.timeline);

    SetLaneLockedCommand unlock(lane, false);
    EXPECT_EQ(unlock.name(), QStringLiteral("UnlockLayer"));
    unlock.execute(project);
    EXPECT_TRUE(project.timeline.lockedLanes.isEmpty());
    unlock.undo(project);
    EXPECT_EQ(project.timeline, before.timeline);
    EXPECT_EQ(SetLaneHiddenCommand(lane, true).name(), QStringLiteral("HideLane"));
    EXPECT_EQ(SetLaneLockedCommand(lane, true).name(), QStringLiteral("LockLayer"));
}

} // namespace
} // namespace velotrine
