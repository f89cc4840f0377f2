#pragma once

#include "Core/Models/TimelineMarker.h"
#include "Features/Timeline/Panel/TimelineGesture.h"

namespace velotrine {

class TimelinePanelModel;

// A bookmark glyph on the ruler. A press that travels 3 points moves the bookmark (snapping
// afresh at every step while snapping is on, a range keeping its length, never before 0 s)
// and sends the moved bookmark once on release; a shorter press is a click that selects it
// alone and puts the playhead on it. A lost drag sends nothing.
class TimelineMarkerDragGesture : public TimelineGesture {
public:
    TimelineMarkerDragGesture(TimelinePanelModel& model, TimelineMarker marker);

    double minimumDistance() const override { return 3; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void click(const TimelinePointer& pointer) override;
    void cancel() override;

    // The bookmark moved to `seconds` (before snapping): at least 0, snapped when on, a range
    // keeping its length.
    static TimelineMarker movedMarker(TimelinePanelModel& model, const TimelineMarker& marker, double seconds);

private:
    void reset();

    TimelinePanelModel& m_model;
    TimelineMarker m_marker;
};

} // namespace velotrine
