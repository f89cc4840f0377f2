#pragma once

#include "Features/Timeline/Panel/TimelineViewportLayer.h"

namespace velotrine {

class TimelinePanelModel;

// The play area as a band across the lanes, scrolled horizontally with them. Takes no hits.
class TimelinePlayAreaBandLayer : public TimelineViewportLayer {
public:
    explicit TimelinePlayAreaBandLayer(TimelinePanelModel& model);

    static constexpr int kZ = 10;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;

    static constexpr double kMinimumWidth = 4;

private:
    TimelinePanelModel& m_model;
};

} // namespace velotrine
