#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace velotrine {

// What a layer inspector edits on a clip: its selected keyframes and the pose its layout
// controls show. Pure functions; any thread.
namespace ClipEditTarget {

// The clip's keyframes named by `selectedIDs`, in time order (equal times keep their stored
// order); IDs that name no keyframe are left out.
QList<LayerKeyframe> selectedKeys(const TimelineClip& clip, const QSet<QUuid>& selectedIDs);

// The earliest selected keyframe's pose, else the pose sampled at the clip-local playhead
// (not clamped into the clip: a playhead before the start reaches the sampler as it is).
LayerTransform editTransform(const TimelineClip& clip, const QSet<QUuid>& selectedIDs, double playheadSeconds);

} // namespace ClipEditTarget

} // namespace velotrine
