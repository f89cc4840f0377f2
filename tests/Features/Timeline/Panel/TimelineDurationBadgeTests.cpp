#include "Features/Timeline/Panel/TimelineDurationBadge.h"

#include "Features/Timeline/Blocks/ZoomLaneRows.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

TEST(TimelineDurationBadge, theLabelRoundsToTenthsBeforeChoosingItsForm)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0.0s" },
        { -1, "0.0s" },
        { std::numeric_limits<double>::quiet_NaN(), "0.0s" },
        { 4.5, "4.5s" },
        { 59.94, "59.9s" },
        { 59.96, "60.0s" },
        { 60, "1:00.0" },
        { 75.5, "1:15.5" },
        { 119.96, "2:00.0" },
        { 120.04, "2:00.0" },
        { 179.94, "2:59.9" },
        { 605.2, "10:05.2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineDurationBadge::clipDurationLabel(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TimelineDurationBadge, theCapsuleSitsInTheTrailingCorner)
{
    const QRectF block(100, 3, 200, 38);
    const QRectF regular = TimelineDurationBadge::badgeRect(block, 4.5, false);
    EXPECT_DOUBLE_EQ(regular.right(), block.right() - 11);
    EXPECT_DOUBLE_EQ(regular.bottom(), block.bottom() - 4);
    const QRectF graphic(100, 1, 200, 20);
    const QRectF compact = TimelineDurationBadge::badgeRect(graphic, 4.5, true);
    EXPECT_DOUBLE_EQ(compact.right(), graphic.right() - 8);
    EXPECT_DOUBLE_EQ(compact.center().y(), graphic.center().y());
    EXPECT_LT(compact.height(), regular.height());

    QImage image(320, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TimelineDurationBadge::paintSelectedDurationBadge(painter, block, 4.5, false);
    }
    const QPoint inside = regular.center().toPoint() + QPoint(int(regular.width() / 2) - 2, 0);
    EXPECT_LT(image.pixelColor(inside).lightness(), 160) << "black at 0.5 over white";
    EXPECT_EQ(image.pixelColor(QPoint(int(regular.left()) - 3, int(regular.center().y()))), QColor(Qt::white));
}

TEST(TimelineDurationBadge, aSelectedZoomBlockShowsItFromFiftyThreePoints)
{
    struct Case {
        double seconds;
        bool shows;
    };
    for (const Case& c : { Case { 0.52, false }, Case { 0.53, true } }) {
        test::LaneAreaFixture f;
        ZoomLaneRowDelegate::install(*f.area, f.model);
        f.session.setPixelsPerSecond(100);
        auto project = test::panelProject({ test::timelineClip(1, TrackKind::screen, 0, 5) });
        // Thin ramps, so the face's own fill is the reference near its leading end.
        ZoomBlock zoom = test::zoomBlock(1, 1, 1 + c.seconds);
        zoom.entryDuration = 0;
        zoom.exitDuration = 0;
        project->timeline.zooms = { zoom };
        f.setProject(project);
        TimelinePanelInputs inputs = f.model.inputs();
        inputs.hideUtilityLanes = false;
        f.model.setInputs(inputs);
        f.area->show();
        const TimelinePaintContext context = f.area->paintContext(f.viewport()->rect());
        std::optional<QRectF> zoomRow;
        for (const TimelineLaneLayout::Row& row : f.area->layout().rows)
            if (row.lane.track == TrackKind::zoomPan)
                zoomRow = context.paneRowRect(row);
        ASSERT_TRUE(zoomRow);
        f.session.setSelectedZoomIDs({ test::clipId(1001) });
        const QImage selected = f.render();
        // Inside the capsule, left of its trailing margin and above its bottom margin, against
        // the block's own fill at its leading end.
        const int y = int(zoomRow->bottom() - 3 - 4 - 5);
        const QPoint inCapsule(int(zoomRow->left() + 12 + (1 + c.seconds) * 100 - 11 - 4), y);
        const QPoint inBlock(int(zoomRow->left() + 12 + 100 + 4), y);
        const int darker = selected.pixelColor(inBlock).lightness() - selected.pixelColor(inCapsule).lightness();
        EXPECT_EQ(darker > 20, c.shows) << c.seconds << ": " << darker;
    }
}

} // namespace
} // namespace velotrine
