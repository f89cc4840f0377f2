#pragma once

#include "Features/Timeline/Panel/TimelineGesture.h"

namespace velotrine {

class TimelinePanelModel;

// Scrubbing from the ruler or the playhead handle. Each step moves only the shared clock (and
// asks the playhead line and the preview to follow it), scrolling after the pointer past the
// pane's edges; the playhead is committed once, at the end, at the last time the preview
// showed. A lost drag commits too. Acts on the press.
class TimelineScrubGesture : public TimelineGesture {
public:
    explicit TimelineScrubGesture(TimelinePanelModel& model);

    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void cancel() override;

    // One scrub step at pane x `x`.
    static void scrubPlayhead(TimelinePanelModel& model, double x);
    // Commits the scrubbed time.
    static void endPlayheadScrub(TimelinePanelModel& model);

private:
    TimelinePanelModel& m_model;
};

} // namespace velotrine
