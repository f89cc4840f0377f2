#pragma once

#include "Features/Timeline/Gestures/ClipGestureHost.h"
#include "Features/Timeline/Panel/TimelineDragState.h"

#include <QUuid>

#include <memory>

namespace velotrine {

// The press on one of a clip block's trim handles. Past 6 points of travel it trims that edge
// of the clip, or of every selected clip when the pressed one is among two or more selected,
// by the same amount (the leading edge keeps each end, the trailing edge each start), with the
// edge snap while snapping is on; the release reports the new starts and durations once
// through onTrimClips. No clip gets shorter than the minimum duration, starts before the
// scope's start or, inside a group, ends after its end. A release within the click slop
// selects the clip. Locked clips never trim. Main thread.
class ClipEdgeGesture : public TimelineGesture {
public:
    ClipEdgeGesture(std::shared_ptr<const ClipGestureHost> host, const QUuid& clipID, Edge edge);

    double minimumDistance() const override { return 0; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    // A lost trim drops its previews and reports nothing.
    void cancel() override;

    const QUuid& clipID() const { return m_clipID; }
    Edge edge() const { return m_edge; }

private:
    bool begin();
    void update(double dx, double pointerLaneX);
    void clearTrimPreviews();

    std::shared_ptr<const ClipGestureHost> m_host;
    QUuid m_clipID;
    Edge m_edge;
    bool m_pressed = false;
};

} // namespace velotrine
