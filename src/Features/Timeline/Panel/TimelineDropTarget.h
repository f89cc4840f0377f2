#pragma once

#include "Core/Models/TrackKind.h"

#include <functional>
#include <optional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QPointF;

namespace velotrine {

class TimelinePanelModel;
struct TimelinePaintContext;

// Media dragged in from outside onto the lane viewport. Only the lanes region takes it (right
// of the header column, below the ruler): over a row the row's lane, which refuses when locked;
// in the gaps and below the rows the nearest lane by the layout's canvas rule. The lane under
// the drag is shown while no drag of the panel's own runs. Main thread.
class TimelineDropTarget {
public:
    TimelineDropTarget(TimelinePanelModel& model, std::function<TimelinePaintContext()> context);

    // The viewport's drag events; true when `event` was one.
    bool handleEvent(QEvent* event);
    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void dragLeave(QDragLeaveEvent* event);
    void drop(QDropEvent* event);

    struct Target {
        // None: the zoom lane or no lane, where the editor puts the media.
        std::optional<TimelineLane> lane;
        double seconds = 0;
        bool refused = false;
    };
    // Where a drop at pane `point` lands; none outside the lanes region.
    std::optional<Target> targetAt(QPointF point) const;

private:
    void setTargetLane(std::optional<TimelineLane> lane);

    TimelinePanelModel& m_model;
    std::function<TimelinePaintContext()> m_context;
};

} // namespace velotrine
