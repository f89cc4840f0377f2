#pragma once

namespace velotrine {

struct TimelineClip;
struct VelotrineProject;

// How a frozen picture shows, so that its still can carry the mirroring itself.
namespace FreezeFrameDisplay {

// A camera picture while the webcam is mirrored; otherwise the clip's own horizontal flip at
// the timeline time.
bool mirrorHorizontal(const TimelineClip& clip, double timelineSeconds, const VelotrineProject& project);

} // namespace FreezeFrameDisplay

} // namespace velotrine
