#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Features/Editor/LayerMotion.h"

#include <QList>
#include <QUuid>

namespace velotrine::ExportFrameRenderer {

// What every layer painter of an export frame shares. Pure functions; any thread.

// The first clip of `clips` with the id, or null.
const TimelineClip* findClip(const QUuid& id, const QList<TimelineClip>& clips);

// The opacity a layer is drawn with: its pose's opacity times the sampled opacity of each
// enclosing group (at most 32 ancestors), clamped to 0...1 (not a number: 0). Without the
// clip in `clips`, the pose's own opacity unchanged.
double effectiveOpacity(const LayerTransform& pose, const QUuid& clipID, double time, const QList<TimelineClip>& clips);

// The filter context the posed drawing of export layers runs with, so tilted layers take the
// perspective road.
const FilterContext* exportFilterContext();

} // namespace velotrine::ExportFrameRenderer
