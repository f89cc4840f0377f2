#pragma once

#include "Core/Models/CompoundLayer.h"

#include <QList>
#include <QPainter>
#include <QSizeF>

#include <functional>

namespace velotrine::CompoundLayer {

// Draws a member of a group as its clipping group allows, on a painter whose user space is
// canvas points (canvas size W x H). A group that clips to its bounds cuts the member to the
// outline of its mask source (mask groups, non-zero winding) or to its own frame at the time:
// the box (at least 0.04 of the canvas and 24 points), rounded as the selection chrome, with
// a feathered edge when its mask feather asks for more than 0.35 points. Without such a group
// `draw` runs unclipped. QPainter cannot clip to a mask image, so the drawing is handed over
// (an offscreen layer masked with DestinationIn) instead of narrowing the painter's clip.
// The painter's state is restored afterwards. Caller's thread.
void applyGroupClipMask(QPainter& painter, const TimelineClip& clip, double time, const QList<TimelineClip>& clips,
    const QSizeF& canvasSize, const std::function<void(QPainter&)>& draw);

} // namespace velotrine::CompoundLayer
