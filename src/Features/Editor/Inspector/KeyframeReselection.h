#pragma once

#include "Core/Models/TimelineClip.h"

#include <QSet>
#include <QUuid>

namespace velotrine {

// Keeps a layer inspector's keyframe selection consistent after an edit. Pure functions;
// any thread.
namespace KeyframeReselection {

// A keyframe this near the clip-local playhead is the one an edit there wrote.
inline constexpr double kNearbySeconds = 0.05;

// When no keyframe is near the playhead: the text inspector takes the nearest keyframe,
// the shape inspector none.
enum class Fallback { nearestKeyframe, none };

// The selection after an edit of `clip`: the IDs that still name a keyframe; when none does
// and the clip has keyframes, the keyframe nearest the clip-local playhead among those less
// than kNearbySeconds from it (of equally near ones the first in stored order), so that the
// keyframe the edit wrote at the playhead is chosen over an older one a little before it;
// with none that near, the fallback.
QSet<QUuid> reselected(
    const TimelineClip& clip, const QSet<QUuid>& selected, double playheadSeconds, Fallback fallback);

} // namespace KeyframeReselection

} // namespace velotrine
