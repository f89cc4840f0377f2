#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Timeline/Panel/TimelineGesture.h"

namespace velotrine {

class TimelinePanelModel;

// A header's name area: a press that travels 4 points drags the lane up or down the visual
// stack (the dragged header tinted, the one at the drop position outlined) and commits one
// reorder on release; a shorter press is a click that selects the lane. A lost drag sends
// nothing.
class TimelineHeaderReorderGesture : public TimelineGesture {
public:
    // `draggable` false: only the click.
    TimelineHeaderReorderGesture(TimelinePanelModel& model, TimelineLane lane, bool draggable);

    double minimumDistance() const override { return m_draggable ? 4 : 1e9; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void click(const TimelinePointer& pointer) override;
    void cancel() override;

private:
    void finish();

    TimelinePanelModel& m_model;
    TimelineLane m_lane;
    bool m_draggable = false;
};

} // namespace velotrine
