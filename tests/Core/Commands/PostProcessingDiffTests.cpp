#include "Core/Commands/CommandStack.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/PostProcessingDiff.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"

#include "EditHarness.h"

#include <functional>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;
using test::zoomBlock;

TEST(PostProcessingDiff, revertGivesBackTheEarlierLists_forEveryShapeOfChange)
{
    const TimelineDocument before = [] {
        TimelineDocument t;
        for (int n = 1; n <= 6; ++n)
            t.clips.append(timelineClip(n, TrackKind::music, n * 10, 5, 0, ClipKind::music));
        t.zooms = { zoomBlock(1, 1, 2), zoomBlock(2, 3, 4), zoomBlock(3, 5, 6) };
        return t;
    }();
    struct Row {
        const char* name;
        std::function<void(TimelineDocument&)> change;
    };
    const Row rows[] = {
        { "nothing", [](TimelineDocument&) {} },
        { "one changed", [](TimelineDocument& t) { t.clips[2].layerIndex = 3; } },
        { "first and last dropped",
            [](TimelineDocument& t) {
                t.clips.removeFirst();
                t.clips.removeLast();
            } },
        { "added in the middle",
            [](TimelineDocument& t) { t.clips.insert(2, timelineClip(40, TrackKind::music, 1, 1)); } },
        { "reordered and changed",
            [](TimelineDocument& t) {
                std::swap(t.clips[0], t.clips[4]);
                t.clips[1].start = MediaTime(99);
            } },
        { "dropped, added and reordered",
            [](TimelineDocument& t) {
                t.clips.removeAt(1);
                t.clips.append(timelineClip(41, TrackKind::music, 0, 1));
                std::swap(t.clips[0], t.clips[2]);
            } },
        { "zooms laid apart and one dropped",
            [](TimelineDocument& t) {
                t.zooms[0].range.end = MediaTime(2.5);
                t.zooms.removeAt(1);
                std::swap(t.zooms[0], t.zooms[1]);
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument after = before;
        row.change(after);
        const PostProcessingDiff diff = PostProcessingDiff::between(before, after);
        TimelineDocument reverted = after;
        diff.revert(reverted);
        EXPECT_EQ(reverted.clips, before.clips);
        EXPECT_EQ(reverted.zooms, before.zooms);
        EXPECT_EQ(diff.isEmpty(), before == after);
    }
}

TEST(PostProcessingDiff, holdsOnlyWhatChanged)
{
    TimelineDocument before;
    for (int n = 1; n <= 500; ++n)
        before.clips.append(timelineClip(n, TrackKind::music, n * 10, 5, 0, ClipKind::music));
    TimelineDocument after = before;
    after.clips[7].layerIndex = 1;
    const PostProcessingDiff diff = PostProcessingDiff::between(before, after);
    EXPECT_EQ(diff.clips().changed.size(), 1);
    EXPECT_FALSE(diff.clips().order.has_value());
    EXPECT_LT(diff.byteCount(), 20 * qsizetype(sizeof(TimelineClip)));
}

// A clip lengthened over its lane neighbour: the lane repair moves the neighbour, which the
// command never touched; one undo gives the neighbour back its lane.
TEST(CommandStack, undoRevertsTheRepairsAfterThePerform_andRedoRepeatsThem)
{
    VelotrineProject project = test::projectWith({ timelineClip(1, TrackKind::music, 0, 4, 0, ClipKind::music),
        timelineClip(2, TrackKind::music, 5, 4, 0, ClipKind::music),
        timelineClip(3, TrackKind::music, 5, 1, 1, ClipKind::music) });
    TimelineClipLaneResolver::resolveOverlaps(project, {});
    test::EditHarness harness(project);
    const VelotrineProject before = harness.project();
    TimelineClip longer = test::clipNamed(before.timeline.clips, 1);
    longer.duration = MediaTime(7);
    ASSERT_EQ(harness.perform(std::make_shared<ModifyClipCommand>(longer)), std::nullopt);
    const QList<TimelineClip> performed = harness.timeline().clips;
    QList<TimelineClip> unrepaired = before.timeline.clips;
    *CommandSupport::findClip(unrepaired, clipId(1)) = longer;
    ASSERT_NE(performed, unrepaired) << "the lane repair was expected to move a clip";
    EXPECT_FALSE(harness.stack().repairsAt(0).isEmpty());

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, before.timeline.clips);
    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, performed);
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, before.timeline.clips);
}

} // namespace
} // namespace velotrine
