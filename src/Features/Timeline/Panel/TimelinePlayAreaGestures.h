#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Timeline/Panel/TimelineDragState.h"
#include "Features/Timeline/Panel/TimelineGesture.h"

#include <optional>
#include <utility>

namespace velotrine {

class TimelinePanelModel;

// The ruler's drags of the play area: drawing a new one in setting mode, moving it by its
// body and trimming it by a handle. The bounds are written on every change; a lost drag puts
// back the bounds it started from.
namespace TimelinePlayAreaGestures {

// The ruler's drag while setting mode is on: from the press to the pointer; a click makes
// the default area around it. Ends the mode and turns looping on.
class SetGesture : public TimelineGesture {
public:
    explicit SetGesture(TimelinePanelModel& model);
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void cancel() override;

private:
    TimelinePanelModel& m_model;
    std::optional<std::pair<std::optional<double>, std::optional<double>>> m_before;
};

// The body (move) or a handle (leading, trailing); needs 1 pt of travel.
class AreaGesture : public TimelineGesture {
public:
    AreaGesture(TimelinePanelModel& model, PlayAreaDragKind kind);
    double minimumDistance() const override { return 1; }
    void change(const TimelinePointer& pointer) override;
    void end(const TimelinePointer& pointer) override;
    void cancel() override;

private:
    TimelinePanelModel& m_model;
    PlayAreaDragKind m_kind;
};

} // namespace TimelinePlayAreaGestures

} // namespace velotrine
