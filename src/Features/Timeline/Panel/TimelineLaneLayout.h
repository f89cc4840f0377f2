#pragma once

#include "Core/Models/TrackKind.h"

#include <QList>

#include <optional>

namespace velotrine {

// Where the lane rows of the lane area lie and how large its scrolling content is. A value
// built from the lanes, their heights, the area's size, the scale's duration and the zoom;
// lane coordinates (x from the lane content's left edge, y from its top, the first row at the
// ruler's height). Rebuilt only when one of those changes, never on a scroll.
struct TimelineLaneLayout {
    struct Row {
        TimelineLane lane;
        double top = 0; // lane y
        double height = 0;
        double bottom() const { return top + height; }
    };

    QList<Row> rows;
    // The ruler's row, then every lane with the gap after it.
    double stackHeight = 0;
    double contentHeight = 0;
    // The lane content, the header column left out.
    double contentWidth = 0;
    // What the horizontal scroll bar scrolls: the content and the header column.
    double documentWidth = 0;
    bool scrollsVertically = false;

    // `heights` holds one height per lane. `width` and `height` are the area's.
    static TimelineLaneLayout build(const QList<TimelineLane>& lanes, const QList<double>& heights, double width,
        double height, double duration, double pixelsPerSecond);

    // The lane a drop or a marquee at lane y `contentY` means: the first lane above the rows,
    // the lane whose row and following gap hold the y, the last lane below them all; none
    // without lanes.
    std::optional<int> laneIndex(double contentY) const;
    // The row whose own rectangle holds `contentY`; none in a gap, above or below the rows.
    std::optional<int> rowAt(double contentY) const;
    // The first row whose bottom lies below `contentY` (a binary search on the tops); the row
    // count when none does.
    int firstRowEndingBelow(double contentY) const;
};

} // namespace velotrine
