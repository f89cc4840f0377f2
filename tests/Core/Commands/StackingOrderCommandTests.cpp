#include "Core/Commands/ReorderStackedLayerCommand.h"
#include "Core/Commands/ReorderVisualTrackCommand.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;
using enum TrackKind;

VelotrineProject threeTracks()
{
    return test::projectWith({ timelineClip(1, overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(2, camera, 0, 5, 0, ClipKind::cameraVideo), test::numberedScreenClip(3, 0, 5) });
}

TEST(ReorderVisualTrackCommand, movesAPresentTrack_andUndoStoresTheFullOrderItFound)
{
    struct Row {
        TrackKind track;
        qsizetype index;
        QList<TrackKind> stored;
    };
    const Row rows[] = {
        { screen, 0, { captions, screen, keyDisplay, images, overlays, broll, camera } },
        { overlays, 99, { captions, keyDisplay, images, camera, broll, screen, overlays } },
    };
    for (const Row& row : rows) {
        test::EditHarness harness(threeTracks());
        ASSERT_EQ(harness.perform(std::make_shared<ReorderVisualTrackCommand>(row.track, row.index)), std::nullopt);
        EXPECT_EQ(harness.timeline().visualStackOrder, row.stored);
        ASSERT_EQ(harness.undo(), std::nullopt);
        const auto defaults = defaultVisualStackOrder();
        EXPECT_EQ(harness.timeline().visualStackOrder, QList<TrackKind>(defaults.begin(), defaults.end()));
    }

    // The move to its own place is still an undo step.
    test::EditHarness same(threeTracks());
    ASSERT_EQ(same.perform(std::make_shared<ReorderVisualTrackCommand>(overlays, 0)), std::nullopt);
    EXPECT_TRUE(same.timeline().visualStackOrder.isEmpty());
    EXPECT_TRUE(same.stack().canUndo());

    EXPECT_EQ(same.perform(std::make_shared<ReorderVisualTrackCommand>(zoomPan, 0)),
        QStringLiteral("This track can\u2019t be reordered"));
    EXPECT_EQ(same.perform(std::make_shared<ReorderVisualTrackCommand>(images, 0)),
        QStringLiteral("Track not on the timeline"));
}

TEST(ReorderStackedLayerCommand, renumbersTheLanesOfTheTrack_andUndoGivesEveryClipItsLane)
{
    struct Row {
        const char* name;
        TrackKind track;
        QList<std::int64_t> layers;
        std::int64_t from;
        qsizetype toSlot;
        QList<std::int64_t> displayed;
        QList<std::int64_t> after; // the new layer of each clip, in order
    };
    const Row rows[] = {
        { "overlays", overlays, { 0, 1, 3 }, 0, 0, { 3, 1, 0 }, { 2, 0, 1 } },
        { "music", music, { 0, 2 }, 2, 0, { 0, 2 }, { 1, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<TimelineClip> clips;
        for (qsizetype i = 0; i < row.layers.size(); ++i)
            clips.append(timelineClip(int(i + 1), row.track, double(i), 3, row.layers[i], ClipKind::overlay));
        // A member of a group shares the renumbering.
        TimelineClip group = timelineClip(20, images, 0, 9, 0, ClipKind::group);
        TimelineClip member = timelineClip(21, row.track, 0, 1, row.layers[0], ClipKind::overlay);
        member.parentID = group.id;
        clips << group << member;
        const VelotrineProject project = test::projectWith(clips);
        EXPECT_EQ(ReorderStackedLayerCommand::displayedLayers(row.track, project), row.displayed);
        test::EditHarness harness(project);
        ASSERT_EQ(harness.perform(std::make_shared<ReorderStackedLayerCommand>(row.track, row.from, row.toSlot)),
            std::nullopt);
        for (qsizetype i = 0; i < row.after.size(); ++i)
            EXPECT_EQ(clipNamed(harness.timeline().clips, int(i + 1)).layerIndex, row.after[i]) << i;
        EXPECT_EQ(clipNamed(harness.timeline().clips, 21).layerIndex, row.after[0]);
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    }
}

TEST(ReorderStackedLayerCommand, failures)
{
    const VelotrineProject project = test::projectWith(
        { timelineClip(1, overlays, 0, 5, 0, ClipKind::overlay), timelineClip(2, overlays, 0, 5, 1, ClipKind::overlay),
            timelineClip(3, overlays, 6, 0.0005, 4), timelineClip(4, camera, 0, 5, 0, ClipKind::cameraVideo) });
    struct Row {
        TrackKind track;
        std::int64_t from;
        qsizetype toSlot;
        QString failure;
    };
    const Row rows[] = {
        { camera, 0, 0, QStringLiteral("This track doesn\u2019t stack layers") },
        { overlays, 0, 2, QStringLiteral("Invalid layer position") },
        { overlays, 0, -1, QStringLiteral("Invalid layer position") },
        { overlays, 4, 0, QStringLiteral("Layer not on the timeline") },
    };
    for (const Row& row : rows)
        EXPECT_EQ(
            test::validationFailure(ReorderStackedLayerCommand(row.track, row.from, row.toSlot), project), row.failure);
}

TEST(ReorderStackedLayerCommand, neitherReorderGetsALaneRepair)
{
    // Two overlapping overlays on one lane: a lane repair would split them.
    const VelotrineProject project = test::projectWith({ timelineClip(1, overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(2, overlays, 2, 5, 0, ClipKind::overlay), timelineClip(3, overlays, 0, 5, 1, ClipKind::overlay) });
    test::EditHarness harness(project);
    ASSERT_EQ(harness.perform(std::make_shared<ReorderStackedLayerCommand>(overlays, 0, 0)), std::nullopt);
    EXPECT_EQ(clipNamed(harness.timeline().clips, 1).layerIndex, clipNamed(harness.timeline().clips, 2).layerIndex);
    ASSERT_EQ(harness.perform(std::make_shared<ReorderVisualTrackCommand>(overlays, 0)), std::nullopt);
    EXPECT_EQ(clipNamed(harness.timeline().clips, 1).layerIndex, clipNamed(harness.timeline().clips, 2).layerIndex);
}

} // namespace
} // namespace velotrine
