#include "Features/Timeline/Blocks/ZoomBlockLayout.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineRowContext zoomLayoutRow(double pixelsPerSecond, double width = 1000, double height = 44)
{
    TimelineRowContext row;
    row.lane = TimelineLane::of(TrackKind::zoomPan, 0);
    row.rect = QRectF(0, 0, width, height);
    row.pixelsPerSecond = pixelsPerSecond;
    return row;
}

TEST(ZoomBlockLayout, theGhostKeepsAwayFromBlocksAndLocksAndFitsTheLane)
{
    VelotrineProject project;
    project.timeline.zooms = { test::zoomBlock(1, 2, 3) };
    struct Case {
        const char* what;
        double hoverSeconds;
        double hoverX;
        bool locked;
        std::optional<double> width;
    };
    const double far = 12 + 6 * 100; // 6 s at 100 px/s
    const Case cases[] = {
        { "on the block", 2.5, 262, false, std::nullopt },
        { "0.02 s before its start", 1.98, 210, false, std::nullopt },
        { "0.03 s before its start", 1.97, 209, false, 153 },
        { "0.019 s after its end", 3.019, 314, false, std::nullopt },
        { "0.03 s after its end", 3.03, 315, false, 153 },
        { "locked", 6, far, true, std::nullopt },
        { "far from the end", 6, far, false, 153 },
        { "10 pt from the lane's end", 9.78, 990, false, 36 },
        { "100 pt from the lane's end", 8.88, 900, false, 100 },
    };
    for (const Case& c : cases) {
        TimelineRowContext row = zoomLayoutRow(100);
        row.isLocked = c.locked;
        const auto ghost = ZoomBlockLayout::hoverGhost(c.hoverX, c.hoverSeconds, &project, row);
        ASSERT_EQ(ghost.has_value(), c.width.has_value()) << c.what;
        if (!ghost)
            continue;
        EXPECT_NEAR(ghost->rect.width(), *c.width, 1e-9) << c.what;
        EXPECT_EQ(ghost->rect.left(), c.hoverX) << c.what;
        EXPECT_EQ(ghost->rect.height(), 38) << c.what;
        EXPECT_EQ(ghost->seconds, c.hoverSeconds) << c.what;
    }
    EXPECT_FALSE(ZoomBlockLayout::hoverGhost(std::nullopt, 6, &project, zoomLayoutRow(100))) << "no hover";
    EXPECT_TRUE(ZoomBlockLayout::hoverGhost(100, 2.5, nullptr, zoomLayoutRow(100))) << "no project: no blocks";
}

TEST(ZoomBlockLayout, blocksAreClampedIntoThePictureAndNeverNarrowerThanFourteenPoints)
{
    struct Case {
        const char* what;
        bool screenClips;
        double start;
        double end;
        double width;
        double handle;
        double left;
    };
    const Case cases[] = {
        { "0.1 s inside the picture: 0.2 s", true, 1, 1.1, 20, 6, 112 },
        { "0.05 s without a picture: 14 pt", false, 1, 1.05, 14, 6, 112 },
        { "wholly before the picture: 0.2 s at its start", true, -3, -2, 20, 6, 12 },
        { "wholly after the picture: 14 pt at its end", true, 12, 13, 14, 6, 12 + 1000 },
        { "wide: 10 pt handles", true, 1, 5, 400, 10, 112 },
    };
    for (const Case& c : cases) {
        VelotrineProject project;
        if (c.screenClips)
            project.timeline.clips = { test::timelineClip(1, TrackKind::screen, 0, 10) };
        const ZoomBlock zoom = test::zoomBlock(1, c.start, c.end);
        const TimelinePanelState state;
        const ZoomBlockLayout::Block block = ZoomBlockLayout::layout(
            zoom, zoomLayoutRow(100, 2000), state, ZoomBlockLayout::pictureSpanOf(&project), false);
        EXPECT_NEAR(block.face.width(), c.width, 1e-9) << c.what;
        EXPECT_NEAR(block.face.left(), c.left, 1e-9) << c.what;
        EXPECT_NEAR(block.handleWidth, c.handle, 1e-9) << c.what;
        EXPECT_EQ(block.hitRect, block.face) << c.what << ": no drag, hits where drawn";
    }
}

TEST(ZoomBlockLayout, rampsTakeTheTransitionsUpToAFifthOfTheBlock)
{
    struct Case {
        double entry;
        double exit;
        double entryWidth;
        double exitWidth;
    };
    for (const Case& c : { Case { 0.42, 0.45, 42, 45 }, Case { 3, 3, 200, 200 }, Case { 0.001, 0, 2, 2 } }) {
        ZoomBlock zoom = test::zoomBlock(1, 0, 10);
        zoom.entryDuration = c.entry;
        zoom.exitDuration = c.exit;
        const ZoomBlockLayout::Block block
            = ZoomBlockLayout::layout(zoom, zoomLayoutRow(100, 2000), TimelinePanelState(), std::nullopt, false);
        EXPECT_NEAR(block.entryRampWidth, c.entryWidth, 1e-9) << c.entry;
        EXPECT_NEAR(block.exitRampWidth, c.exitWidth, 1e-9) << c.exit;
    }
}

TEST(ZoomBlockLayout, labelsNameTheKindAndTheRoundedMagnification)
{
    struct Case {
        double strength;
        bool manual;
        const char* label;
    };
    const Case cases[] = {
        { 0.18518518518518517, true, "ZOOM 1.3×" },
        { 0.7407407407407407, true, "ZOOM 2×" },
        { 0.5 / 1.35, false, "SMART 1.5×" },
    };
    for (const Case& c : cases) {
        ZoomBlock zoom = test::zoomBlock(1, 0, 1);
        zoom.strength = c.strength;
        zoom.isManual = c.manual;
        EXPECT_EQ(ZoomBlockLayout::label(zoom), QString::fromUtf8(c.label)) << c.strength;
    }
}

TEST(ZoomBlockLayout, aSelectedBlockShowsItsBadgeFromFiftyThreePoints)
{
    for (const auto& [seconds, shows] : { std::pair { 0.52, false }, std::pair { 0.53, true } }) {
        const ZoomBlock zoom = test::zoomBlock(1, 1, 1 + seconds);
        const TimelinePanelState state;
        EXPECT_EQ(ZoomBlockLayout::layout(zoom, zoomLayoutRow(100), state, std::nullopt, true).showsBadge, shows)
            << seconds;
        EXPECT_FALSE(ZoomBlockLayout::layout(zoom, zoomLayoutRow(100), state, std::nullopt, false).showsBadge);
    }
}

TEST(ZoomBlockLayout, duringADragTheFaceFollowsThePreviewAndTheHitAreaStays)
{
    const ZoomBlock zoom = test::zoomBlock(1, 1, 3);
    TimelinePanelState state;
    state.zoomPreview.insert(zoom.id, ZoomGeometry { 1, 4 });
    // Rules in order: the edge buffer, the edge session, the move buffer, the move session.
    struct Case {
        const char* what;
        std::function<void(TimelinePanelState&)> set;
        ZoomGeometry hit;
    };
    const Case cases[] = {
        { "no drag record", [](TimelinePanelState&) {}, ZoomGeometry { 1, 4 } },
        { "edge buffer",
            [&](TimelinePanelState& s) {
                s.zoomDragBuffer.edgeID = zoom.id;
                s.zoomDragBuffer.edgeOrigin = ZoomGeometry { 1, 3 };
            },
            ZoomGeometry { 1, 3 } },
        { "edge session",
            [&](TimelinePanelState& s) {
                s.dragSession
                    = DragSession { DragSession::ZoomEdge { zoom.id, Edge::trailing, ZoomGeometry { 1, 2.5 } } };
            },
            ZoomGeometry { 1, 2.5 } },
        { "move buffer",
            [&](TimelinePanelState& s) {
                s.zoomDragBuffer.isMoveActive = true;
                s.zoomDragBuffer.origins.insert(zoom.id, ZoomGeometry { 0.5, 2.5 });
            },
            ZoomGeometry { 0.5, 2.5 } },
        { "move session",
            [&](TimelinePanelState& s) {
                s.dragSession
                    = DragSession { DragSession::ZoomMove { { zoom.id }, { { zoom.id, ZoomGeometry { 2, 4 } } } } };
            },
            ZoomGeometry { 2, 4 } },
        { "another block's edge",
            [&](TimelinePanelState& s) {
                s.zoomDragBuffer.edgeID = test::clipId(1002);
                s.zoomDragBuffer.edgeOrigin = ZoomGeometry { 7, 8 };
            },
            ZoomGeometry { 1, 4 } },
    };
    for (const Case& c : cases) {
        TimelinePanelState s = state;
        c.set(s);
        const ZoomBlockLayout::Block block = ZoomBlockLayout::layout(zoom, zoomLayoutRow(100), s, std::nullopt, true);
        EXPECT_EQ(block.visual, (ZoomGeometry { 1, 4 })) << c.what;
        EXPECT_EQ(block.hit, c.hit) << c.what;
        EXPECT_NEAR(block.hitRect.left(), 12 + c.hit.start * 100, 1e-9) << c.what;
    }
}

} // namespace
} // namespace velotrine
