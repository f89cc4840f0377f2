#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>

namespace velotrine {

struct VelotrineProject;

// Gives the clips of one lane their times after a change of their order. On the screen and
// capture tracks (screen, camera, microphone, system audio, interaction sounds) the whole lane
// is laid end to end from 0; on the other tracks only the stretch whose order changed is laid
// end to end from where it began, and the rest keeps its times. A group carries its contents.
namespace ClipLaneSwap {

// `ordered` and `original` hold the same clips (by id) in the new and the old order.
void apply(const QList<TimelineClip>& ordered, const QList<TimelineClip>& original, VelotrineProject& project);

// The top-level clips on the clip's track and layer, by start (stable).
QList<TimelineClip> laneClips(const TimelineClip& clip, const QList<TimelineClip>& clips);

} // namespace ClipLaneSwap

} // namespace velotrine
