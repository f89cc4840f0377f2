#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/Timeline/Panel/TimelineGesture.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"

#include <cmath>
#include <functional>

namespace velotrine {

class TimelinePanelModel;

// What the lane gestures reach beyond the model: the lane area's coordinate mappings of the
// moment and its pointer shape. Shared by every gesture one clip-lane delegate hands out.
// Main thread.
struct ClipGestureHost {
    TimelinePanelModel& model;
    // The paint context of the current scroll values; its layout lives as long as the area.
    std::function<TimelinePaintContext()> context;
    std::function<void(Qt::CursorShape)> cursor;

    double laneX(const TimelinePointer& pointer) const { return context().laneXForPaneX(pointer.pane.x()); }
    void setCursor(Qt::CursorShape shape) const
    {
        if (cursor)
            cursor(shape);
    }
    // The event's modifiers and those the model reads (tests inject them there).
    Qt::KeyboardModifiers modifiers(const TimelinePointer& pointer) const;
};

// The project's clip of `id`; null without a project or such a clip.
inline const TimelineClip* gestureClip(const VelotrineProject* project, const QUuid& id)
{
    return project ? timelineClip(project->timeline.clips, id) : nullptr;
}

// How far the pointer has travelled from the press, in points.
inline double pointerTravel(const TimelinePointer& pointer)
{
    return std::hypot(pointer.translation.x(), pointer.translation.y());
}

} // namespace velotrine
