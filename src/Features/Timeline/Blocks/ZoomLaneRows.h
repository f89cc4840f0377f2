#pragma once

#include "Features/Timeline/Blocks/ZoomLanePainter.h"
#include "Features/Timeline/Gestures/ClipGestureHost.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"

#include <memory>

namespace velotrine {

class TimelineLaneArea;
class TimelineLaneRowsLayer;
class TimelinePanelModel;

// The row delegate of the zoom lane: the hint of an empty lane, the hover ghost and the
// blocks; hits front to back: each block's handles and body, the ghost, the background. A right
// click on a block opens its menu, anywhere else on the row the empty lane's. Hovering reports
// the time under the pointer. Main thread.
class ZoomLaneRowDelegate : public TimelineLaneRowDelegate {
public:
    ZoomLaneRowDelegate(
        TimelinePanelModel& model, const TimelineLaneRowsLayer& rows, std::shared_ptr<const ClipGestureHost> host);

    static std::shared_ptr<ZoomLaneRowDelegate> install(TimelineLaneArea& area, TimelinePanelModel& model);

    bool handles(const TimelineLane& lane) const override;
    void paintRow(QPainter& painter, const TimelineRowContext& row) override;
    void hitTestRow(QPointF rowPoint, const TimelinePointer& pointer, const TimelineRowContext& row,
        TimelineHitList& hits) override;
    void hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row) override;

    std::optional<ZoomBlockLayout::Ghost> ghost(const TimelineRowContext& row) const;
    // Times the picture span was looked for (benchmarks and tests).
    int pictureSpanLookups() const { return m_spanLookups; }

    static constexpr const char* kBlockToolTip = "Click to select · drag center to move · edges to resize";

private:
    ZoomBlockLayout::PictureSpan pictureSpan();

    TimelinePanelModel& m_model;
    const TimelineLaneRowsLayer& m_rows;
    std::shared_ptr<const ClipGestureHost> m_host;
    ZoomLanePainter m_painter;
    int m_spanLookups = 0;
};

} // namespace velotrine
