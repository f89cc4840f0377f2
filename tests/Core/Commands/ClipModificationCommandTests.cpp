#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ReplaceClipsCommand.h"
#include "Core/Models/CompoundLayer.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;

TimelineClip posed(TimelineClip clip, double x)
{
    clip.transform = test::layerBox(x, 0.5, 0.4, 0.4);
    return clip;
}

// A group at 4-10 s with two members (one nested in a sub-group) and an unrelated clip.
VelotrineProject groupProject()
{
    TimelineClip group = posed(timelineClip(1, TrackKind::overlays, 4, 6, 0, ClipKind::group), 0.5);
    TimelineClip member = posed(timelineClip(2, TrackKind::overlays, 5, 2, 0, ClipKind::image), 0.3);
    member.parentID = group.id;
    TimelineClip inner = posed(timelineClip(3, TrackKind::overlays, 4, 4, 1, ClipKind::group), 0.6);
    inner.parentID = group.id;
    TimelineClip nested = posed(timelineClip(4, TrackKind::overlays, 6, 1, 0, ClipKind::image), 0.7);
    nested.parentID = inner.id;
    return test::projectWith({ group, member, inner, nested, timelineClip(5, TrackKind::music, 0, 3, 0) });
}

TEST(ModifyClipCommand, undoGivesBackEveryFieldInPlace_andRedoKeepsTheFirstPrevious)
{
    VelotrineProject project = test::projectWith({ timelineClip(1, TrackKind::images, 0, 3, 0, ClipKind::image),
        timelineClip(2, TrackKind::images, 5, 3, 0, ClipKind::image) });
    project.timeline.clips[0].label = QStringLiteral("first");
    test::EditHarness harness(project);
    TimelineClip edited = project.timeline.clips[0];
    edited.transform.opacity = 0.25;
    const auto command = std::make_shared<ModifyClipCommand>(edited);
    ASSERT_EQ(harness.perform(command), std::nullopt);
    EXPECT_EQ(harness.timeline().clips[0], edited);
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips[0], edited);
    EXPECT_EQ(command->previous(), project.timeline.clips[0]);

    TimelineClip stranger = timelineClip(9, TrackKind::images, 0, 1);
    EXPECT_EQ(harness.perform(std::make_shared<ModifyClipCommand>(stranger)), QStringLiteral("Clip not found"));
}

TEST(ModifyClipCommand, aGroupCarriesItsDescendants_andUndoPutsThemBackExactly)
{
    struct Row {
        const char* name;
        double dx;
        double dt;
    };
    // The inner group at 4 s cannot start before 0 when the group moves 4.5 s earlier: the
    // cascade clamps, and the undo must still put it back at 4 s.
    const Row rows[] = { { "0.1 to the right", 0.1, 0 }, { "2 s later", 0, 2 }, { "4.5 s earlier", 0, -4.5 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::EditHarness harness(groupProject());
        const VelotrineProject before = harness.project();
        TimelineClip group = clipNamed(before.timeline.clips, 1);
        group.transform.x += row.dx;
        group.start = MediaTime(group.start.seconds + row.dt);
        ASSERT_EQ(harness.perform(std::make_shared<ModifyClipCommand>(group)), std::nullopt);
        const QList<TimelineClip> performed = harness.timeline().clips;
        for (int n : { 2, 3 }) {
            const TimelineClip& was = clipNamed(before.timeline.clips, n);
            const TimelineClip& now = clipNamed(performed, n);
            EXPECT_NEAR(now.transform.x, was.transform.x + row.dx, 1e-9) << n;
            EXPECT_NEAR(now.start.seconds, std::max(0.0, was.start.seconds + row.dt), 1e-9) << n;
        }
        EXPECT_EQ(clipNamed(performed, 5), clipNamed(before.timeline.clips, 5));
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, before.timeline.clips);
        ASSERT_EQ(harness.redo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, performed) << "the redo moves the members once";
    }
}

TEST(ModifyClipCommand, theClampedCascadeOfAGroupMovedEarlierIsUndoneExactly)
{
    TimelineClip group = timelineClip(1, TrackKind::images, 3, 4, 0, ClipKind::group);
    TimelineClip member = timelineClip(2, TrackKind::images, 1, 1, 0, ClipKind::image);
    member.parentID = group.id;
    test::EditHarness harness(test::projectWith({ group, member }));
    TimelineClip earlier = group;
    earlier.start = MediaTime(1);
    ASSERT_EQ(harness.perform(std::make_shared<ModifyClipCommand>(earlier)), std::nullopt);
    EXPECT_EQ(clipNamed(harness.timeline().clips, 2).start.seconds, 0);
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(clipNamed(harness.timeline().clips, 2).start.seconds, 1);
}

TEST(ModifyClipCommand, aRecordedLiveDragOfAGroupUndoesAndRedoesWithoutMovingTheMembersTwice)
{
    const VelotrineProject before = groupProject();
    test::EditHarness harness(before);
    const TimelineClip initial = clipNamed(before.timeline.clips, 1);
    TimelineClip dragged = initial;
    dragged.transform.x += 0.2;
    dragged.start = MediaTime(initial.start.seconds - 4.5); // clamps the member at 4 s

    // The drag itself: the application state moved the group and cascaded it live.
    VelotrineProject live = before;
    const QList<ModifyClipCommand::MemberPose> members
        = ModifyClipCommand::memberPoses(initial.id, live.timeline.clips);
    CompoundLayer::cascadeTransform(initial, dragged, live);
    *CommandSupport::findClip(live.timeline.clips, initial.id) = dragged;
    const auto command = std::make_shared<ModifyClipCommand>(dragged, initial, members);
    harness.recordAlreadyApplied(command, live);
    const QList<TimelineClip> afterDrag = harness.timeline().clips;
    EXPECT_EQ(harness.stack().log().last().name, QStringLiteral("ModifyClip"));

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, before.timeline.clips);
    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, afterDrag);
}

TEST(ReplaceClipsCommand, replacesTheClipsThatStillExist_andLeavesGroupMembersAlone)
{
    test::EditHarness harness(groupProject());
    const VelotrineProject before = harness.project();
    TimelineClip group = posed(clipNamed(before.timeline.clips, 1), 0.9);
    TimelineClip gone = timelineClip(42, TrackKind::images, 0, 1);
    const auto command = std::make_shared<ReplaceClipsCommand>(QList<TimelineClip> { gone, group });
    ASSERT_EQ(harness.perform(command), std::nullopt);
    EXPECT_EQ(clipNamed(harness.timeline().clips, 1).transform.x, 0.9);
    EXPECT_EQ(clipNamed(harness.timeline().clips, 2), clipNamed(before.timeline.clips, 2));
    EXPECT_EQ(command->previous(), QList<TimelineClip> { clipNamed(before.timeline.clips, 1) });
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, before.timeline.clips);

    EXPECT_EQ(harness.perform(std::make_shared<ReplaceClipsCommand>(QList<TimelineClip> {})),
        QStringLiteral("Clip not found"));
    EXPECT_EQ(harness.perform(std::make_shared<ReplaceClipsCommand>(QList<TimelineClip> { gone })),
        QStringLiteral("Clip not found"));
}

} // namespace
} // namespace velotrine
