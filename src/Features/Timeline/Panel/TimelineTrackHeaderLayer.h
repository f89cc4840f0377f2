#pragma once

#include "Features/Timeline/Panel/TimelineViewportLayer.h"

namespace velotrine {

class TimelinePanelModel;

// The track headers down the left of the lane viewport, scrolled vertically with the lanes:
// each lane's colour and title, with its lock and hidden marks.
class TimelineTrackHeaderLayer : public TimelineViewportLayer {
public:
    explicit TimelineTrackHeaderLayer(TimelinePanelModel& model);

    static constexpr int kZ = 15;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;

private:
    TimelinePanelModel& m_model;
};

} // namespace velotrine
