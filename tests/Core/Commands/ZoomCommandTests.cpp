#include "Core/Commands/AddZoomCommand.h"
#include "Core/Commands/BatchModifyZoomsCommand.h"
#include "Core/Commands/DeleteZoomsCommand.h"
#include "Core/Commands/GenerateSmartZoomCommand.h"
#include "Core/Commands/ModifyZoomCommand.h"
#include "Core/Commands/RemoveAllSmartZoomCommand.h"
#include "Core/Commands/RemoveZoomCommand.h"

#include "Core/Commands/ZoomCommandSupport.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::failureOf;
using test::hasRange;
using test::numberedScreenClip;
using test::projectWith;
using test::validationFailure;
using test::zoomBlock;

ZoomBlock manual(int n, double start, double end)
{
    ZoomBlock zoom = zoomBlock(n, start, end);
    zoom.isManual = true;
    return zoom;
}

// A 20 s timeline holding the blocks.
VelotrineProject withZooms(QList<ZoomBlock> zooms)
{
    return projectWith({ numberedScreenClip(1, 0, 20) }, std::move(zooms));
}

TEST(AddZoomCommand, placesTheBlockInTheFreeSpace)
{
    struct Case {
        const char* name;
        QList<ZoomBlock> existing;
        double start;
        double end;
        double placedStart;
        double placedEnd;
    };
    const Case cases[] = {
        { "widened to 0.2 s", {}, 3, 3.06, 3, 3.2 },
        { "start inside a block", { zoomBlock(1, 2, 6) }, 4, 5, 6.04, 7.04 },
        { "up to the next block", { zoomBlock(1, 10.54, 12) }, 10, 12, 10, 10.5 },
        { "gap too small, next gap", { zoomBlock(1, 2, 6), zoomBlock(2, 6.2, 8) }, 4, 5, 8.04, 9.04 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = withZooms(c.existing);
        AddZoomCommand command(zoomBlock(9, c.start, c.end));
        ASSERT_EQ(validationFailure(command, project), std::nullopt);
        command.execute(project);
        const auto added = std::find_if(project.timeline.zooms.cbegin(), project.timeline.zooms.cend(),
            [](const ZoomBlock& zoom) { return zoom.id == clipId(1009); });
        ASSERT_NE(added, project.timeline.zooms.cend());
        EXPECT_TRUE(hasRange(*added, c.placedStart, c.placedEnd));
        command.undo(project);
        EXPECT_EQ(project.timeline.zooms, c.existing);
    }
    EXPECT_EQ(
        validationFailure(AddZoomCommand(zoomBlock(9, 1, 1.05)), withZooms({})), QStringLiteral("Zoom too short"));
    VelotrineProject full = withZooms({ zoomBlock(1, 0, 30) });
    EXPECT_EQ(failureOf([&] { AddZoomCommand(zoomBlock(9, 1, 2)).execute(full); }),
        QStringLiteral("No free space for zoom \u2014 trim or move nearby zooms"));
    EXPECT_EQ(full.timeline.zooms.size(), 1);
}

TEST(ModifyZoomCommand, clampsAgainstTheNeighbours_notTheBlocksItOverlaps)
{
    struct Case {
        const char* name;
        QList<ZoomBlock> others;
        double start;
        double end;
        double clampedStart;
        double clampedEnd;
    };
    const Case cases[] = {
        { "before a neighbour", { zoomBlock(2, 3, 5) }, 0, 2.99, 0, 2.96 },
        { "over a neighbour", { zoomBlock(2, 3, 5) }, 0, 4, 0, 4 },
        { "no room between two", { zoomBlock(2, 0, 1), zoomBlock(3, 1.24, 2) }, 1.0, 1.1, 1.0, 1.1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ZoomBlock> zooms = c.others;
        zooms.append(zoomBlock(1, 10, 11));
        VelotrineProject project = withZooms(zooms);
        ModifyZoomCommand command(zoomBlock(1, c.start, c.end));
        command.execute(project);
        const ZoomBlock* edited = ZoomCommandSupport::findZoom(project.timeline.zooms, clipId(1001));
        ASSERT_TRUE(edited);
        EXPECT_TRUE(hasRange(*edited, c.clampedStart, c.clampedEnd));
    }
    EXPECT_EQ(
        validationFailure(ModifyZoomCommand(zoomBlock(7, 0, 1)), withZooms({})), QStringLiteral("Zoom not found"));
}

TEST(ModifyZoomCommand, undoThroughTheEditorRestoresNeighboursTheNormalisationMoved)
{
    // The edited block lands over a manual neighbour; laying them apart moves the neighbour,
    // and undo must put it back too.
    test::EditHarness harness(withZooms({ manual(1, 1, 3), zoomBlock(2, 5, 8) }));
    const QList<ZoomBlock> before = harness.timeline().zooms;
    ASSERT_EQ(harness.perform(std::make_shared<ModifyZoomCommand>(manual(1, 4, 7))), std::nullopt);
    const QList<ZoomBlock>& after = harness.timeline().zooms;
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(hasRange(after[0], 4, 7));
    EXPECT_TRUE(hasRange(after[1], 7.04, 10.04)); // the neighbour moved
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().zooms, before);

    test::EditHarness batch(withZooms({ manual(1, 1, 3), manual(2, 3.5, 4.5), zoomBlock(3, 6, 9) }));
    const QList<ZoomBlock> batchBefore = batch.timeline().zooms;
    ASSERT_EQ(batch.perform(
                  std::make_shared<BatchModifyZoomsCommand>(QList<ZoomBlock> { manual(1, 5, 7), manual(2, 7.5, 8.5) })),
        std::nullopt);
    EXPECT_NE(batch.timeline().zooms, batchBefore);
    ASSERT_EQ(batch.undo(), std::nullopt);
    EXPECT_EQ(batch.timeline().zooms, batchBefore);
}

TEST(BatchModifyZoomsCommand, movesAdjacentBlocksTogether_clampedOnlyByBlocksOutside)
{
    VelotrineProject project = withZooms({ zoomBlock(1, 1, 2), zoomBlock(2, 2.04, 3), zoomBlock(3, 6, 8) });
    BatchModifyZoomsCommand command({ zoomBlock(2, 4.04, 5), zoomBlock(1, 3, 4) });
    command.execute(project);
    ASSERT_EQ(project.timeline.zooms.size(), 3);
    EXPECT_TRUE(hasRange(project.timeline.zooms[0], 3, 4));
    EXPECT_TRUE(hasRange(project.timeline.zooms[1], 4.04, 5));

    // Moved against a block outside the batch, the later one stops 0.04 s before it.
    VelotrineProject blocked = withZooms({ zoomBlock(1, 1, 2), zoomBlock(2, 2.04, 3), zoomBlock(3, 6, 8) });
    BatchModifyZoomsCommand({ zoomBlock(1, 3, 4), zoomBlock(2, 4.04, 5.99) }).execute(blocked);
    EXPECT_TRUE(hasRange(blocked.timeline.zooms[1], 4.04, 5.96));

    const VelotrineProject source = withZooms({ zoomBlock(1, 1, 2) });
    EXPECT_EQ(validationFailure(BatchModifyZoomsCommand({}), source), std::nullopt);
    EXPECT_EQ(validationFailure(BatchModifyZoomsCommand({ zoomBlock(1, 1, 1.05), zoomBlock(4, 0, 1) }), source),
        QStringLiteral("Zoom too short"));
    EXPECT_EQ(validationFailure(BatchModifyZoomsCommand({ zoomBlock(4, 0, 1), zoomBlock(1, 1, 1.05) }), source),
        QStringLiteral("Zoom not found"));
}

TEST(DeleteZoomsCommand, deletesTheNamedBlocks_andUndoRestoresThemInOrder)
{
    const VelotrineProject before = withZooms({ zoomBlock(1, 1, 2), zoomBlock(2, 3, 4), zoomBlock(3, 5, 6) });
    VelotrineProject project = before;
    DeleteZoomsCommand command({ clipId(1003), clipId(1001), clipId(77) });
    command.execute(project);
    ASSERT_EQ(project.timeline.zooms.size(), 1);
    command.undo(project);
    EXPECT_EQ(project.timeline.zooms, before.timeline.zooms);
    EXPECT_EQ(validationFailure(DeleteZoomsCommand({ clipId(77) }), before), QStringLiteral("No zooms to delete"));

    VelotrineProject single = before;
    RemoveZoomCommand remove(clipId(1002));
    remove.execute(single);
    EXPECT_EQ(single.timeline.zooms.size(), 2);
    remove.undo(single);
    EXPECT_EQ(single.timeline.zooms, before.timeline.zooms);
}

TEST(GenerateSmartZoomCommand, manualBlocksStay_generatedOnesFillTheRoomLeft)
{
    const VelotrineProject before = withZooms({ zoomBlock(1, 1, 2), manual(2, 5, 8) });
    VelotrineProject project = before;
    ZoomBlock generated = manual(3, 6, 9); // marked automatic by the command
    GenerateSmartZoomCommand command({ generated });
    command.execute(project);
    ASSERT_EQ(project.timeline.zooms.size(), 2);
    EXPECT_TRUE(hasRange(project.timeline.zooms[0], 5, 8));
    EXPECT_TRUE(hasRange(project.timeline.zooms[1], 8.04, 11.04));
    EXPECT_FALSE(project.timeline.zooms[1].isManual);
    EXPECT_TRUE(project.smartZoom.autoGeneratedOnce);
    command.undo(project);
    EXPECT_EQ(project.timeline.zooms, before.timeline.zooms);
    EXPECT_TRUE(project.smartZoom.autoGeneratedOnce);

    VelotrineProject cleared = before;
    RemoveAllSmartZoomCommand removeAll;
    removeAll.execute(cleared);
    ASSERT_EQ(cleared.timeline.zooms.size(), 1);
    EXPECT_TRUE(cleared.timeline.zooms[0].isManual);
    removeAll.undo(cleared);
    EXPECT_EQ(cleared.timeline.zooms, before.timeline.zooms);
}

} // namespace
} // namespace velotrine
