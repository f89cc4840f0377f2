#pragma once

#include "Features/Timeline/Panel/TimelineDragState.h"
#include "Features/Timeline/Panel/TimelineGesture.h"

#include <QUuid>

namespace velotrine {

class TimelinePanelModel;

// The gestures of a clip block's body (or stub) and of its two trim zones. Each takes the press
// at once (minimum distance 0); a release whose travel stayed within the click slop runs the
// click selection. A lost drag removes what the gesture put on screen and leaves no buffer or
// drag session behind. Moving and trimming take over `change` and `end` beyond the slop.
// Main thread.
class ClipBlockGesture : public TimelineGesture {
public:
    enum class Zone { body, leadingEdge, trailingEdge };

    ClipBlockGesture(TimelinePanelModel& model, const QUuid& clipID, Zone zone);

    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    // A double click on a compound opens it.
    bool doubleClick(const TimelinePointer& pointer) override;
    void cancel() override;

    const QUuid& clipID() const { return m_clipID; }
    Zone zone() const { return m_zone; }

private:
    TimelinePanelModel& m_model;
    QUuid m_clipID;
    Zone m_zone;
    bool m_pressed = false;
};

} // namespace velotrine
