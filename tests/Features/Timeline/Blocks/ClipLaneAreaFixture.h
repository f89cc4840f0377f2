#pragma once

#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

namespace velotrine::test {

// A lane area with the clip lanes' delegate, at 100 px/s from time 0.
struct ClipLaneArea : test::LaneAreaFixture {
    ClipLaneArea(QList<TimelineClip> clips, QSize size = QSize(1000, 300))
        : LaneAreaFixture(size)
    {
        ClipLaneRowDelegate::install(*area, model);
        session.setPixelsPerSecond(100);
        setProject(test::panelProject(std::move(clips)));
        area->show();
    }
    int rowOf(const TimelineLane& lane) const
    {
        const auto& rows = area->layout().rows;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[std::size_t(i)].lane == lane)
                return i;
        ADD_FAILURE() << "no row";
        return 0;
    }
    QRectF paneRow(const TimelineLane& lane) const
    {
        return area->paintContext(viewport()->rect()).paneRowRect(area->layout().rows[std::size_t(rowOf(lane))]);
    }
    // The pane point of a lane x and a row y.
    QPoint at(const TimelineLane& lane, double laneX, double rowY) const
    {
        const QRectF row = paneRow(lane);
        return QPoint(int(row.left() + laneX), int(row.top() + rowY));
    }
};

} // namespace velotrine::test
