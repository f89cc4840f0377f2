#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"

#include <QList>

namespace velotrine {

struct TimelineClip;
struct TimelineDocument;

// Which lane a clip dragged up or down would land in. Every vertical step is one lane pitch
// (row height + gap, 48 points) whatever the real heights passed over, rounded half away from
// zero. Pure reads of the lane list and the open timeline (none: no project, nothing locked).
// Main thread.
namespace ClipLaneTargeting {

inline constexpr double kLanePitch = TimelinePanelMetrics::kRowHeight + TimelinePanelMetrics::kLaneRowGap;

// Track groups a restricted lane step stays within.
enum class TrackGroup { audio, utility, visual };
TrackGroup trackGroup(TrackKind track);

// Lane steps of a vertical translation.
int rowSteps(double translationHeight);
bool isLaneLocked(const TimelineDocument* timeline, const TimelineLane& lane);

// The index of `lanes` that `translationHeight` reaches from `startIndex` (returned as it is
// when it is no index of `lanes`); restricted, only the lanes of the start lane's group count.
int laneIndex(const QList<TimelineLane>& lanes, double translationHeight, int startIndex, bool restrictToGroup);
// The lane the anchor of a move from `home` lands in: another track it may enter, another lane
// of its own track, or a new layer above the last (or below the first) of a layered track; a
// locked lane gives the home lane.
TimelineLane destinationLane(const TimelineClip& clip, const TimelineLane& home, double translationHeight,
    const QList<TimelineLane>& lanes, const TimelineDocument* timeline);
// Whether `clip` may be placed in `lane`.
bool canRelocate(const TimelineClip& clip, const TimelineLane& lane);

} // namespace ClipLaneTargeting

} // namespace velotrine
