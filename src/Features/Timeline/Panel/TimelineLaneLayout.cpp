#include "Features/Timeline/Panel/TimelineLaneLayout.h"

#include "Features/Timeline/Panel/TimelinePanelMetrics.h"

#include <algorithm>

namespace velotrine {

namespace {

namespace LayoutMetrics = TimelinePanelMetrics;
constexpr double kLayoutRulerHeight = 22;

} // namespace

TimelineLaneLayout TimelineLaneLayout::build(const QList<TimelineLane>& lanes, const QList<double>& heights,
    double width, double height, double duration, double pixelsPerSecond)
{
    TimelineLaneLayout layout;
    layout.rows.reserve(lanes.size());
    double y = kLayoutRulerHeight;
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        const double rowHeight = i < heights.size() ? heights[i] : LayoutMetrics::kRowHeight;
        layout.rows.append({ lanes[i], y, rowHeight });
        y += rowHeight + LayoutMetrics::kLaneRowGap;
    }
    layout.stackHeight = y;
    const double rawWidth = LayoutMetrics::kTrackGutter + duration * pixelsPerSecond;
    layout.contentHeight = std::max(layout.stackHeight + 16, height);
    layout.contentWidth = std::max(rawWidth + 40, width - LayoutMetrics::kLabelWidth);
    layout.documentWidth = layout.contentWidth + LayoutMetrics::kLabelWidth;
    layout.scrollsVertically = layout.stackHeight + 8 > height + 0.5;
    return layout;
}

std::optional<int> TimelineLaneLayout::laneIndex(double contentY) const
{
    if (rows.isEmpty())
        return std::nullopt;
    if (contentY < kLayoutRulerHeight)
        return 0;
    for (int i = 0; i < int(rows.size()); ++i)
        if (contentY < rows[i].bottom() + LayoutMetrics::kLaneRowGap)
            return i;
    return int(rows.size()) - 1;
}

int TimelineLaneLayout::firstRowEndingBelow(double contentY) const
{
    const auto it = std::upper_bound(
        rows.cbegin(), rows.cend(), contentY, [](double y, const Row& row) { return y < row.bottom(); });
    return int(it - rows.cbegin());
}

std::optional<int> TimelineLaneLayout::rowAt(double contentY) const
{
    const int index = firstRowEndingBelow(contentY);
    if (index < int(rows.size()) && contentY >= rows[index].top)
        return index;
    return std::nullopt;
}

} // namespace velotrine
