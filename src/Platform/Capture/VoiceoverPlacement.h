#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>

#include <initializer_list>

namespace velotrine {

// Where a narration take goes on the timeline. Pure.
namespace VoiceoverPlacement {

// The largest finite candidate above 0.05 s, at least 0.2 s; 0.2 s when none qualifies.
double sanitizedDuration(std::initializer_list<double> candidates);

// The microphone layer of a new clip: 0 when it overlaps no microphone clip (a millisecond
// of touching allowed on each side), else one above the highest microphone layer in use.
std::int64_t layerIndex(const QList<TimelineClip>& clips, double start, double duration);

} // namespace VoiceoverPlacement

} // namespace velotrine
