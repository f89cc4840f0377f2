#pragma once

#include "Features/Timeline/Panel/TimelineViewportLayer.h"

namespace velotrine {

class PlayheadScrubOverlay;
class TimelinePanelModel;

// The ruler row across the top of the lane viewport, over every lane layer: the corner above
// the header column, the time ticks with their labels and the bookmarks. A press on the ruler
// moves the playhead and a drag scrubs.
class TimelineRulerLayer : public TimelineViewportLayer {
public:
    TimelineRulerLayer(TimelinePanelModel& model, PlayheadScrubOverlay& playhead);

    static constexpr int kZ = 20;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;

private:
    TimelinePanelModel& m_model;
    PlayheadScrubOverlay& m_playhead;
};

} // namespace velotrine
