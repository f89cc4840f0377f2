#pragma once

#include <QImage>

namespace velotrine {

struct TimelineClip;
struct VelotrineProject;

// How a frozen picture shows, so that its still can carry the mirroring itself, and the
// filmstrip and the camera picture-in-picture agree with what the clip shows. Pure; any thread.
namespace FreezeFrameDisplay {

// A camera clip (on the camera track or of kind cameraVideo) is mirrored when there is no
// project or the project's webcam mirror is on; other clips never are.
bool mirrorsCameraClip(const TimelineClip& clip, const VelotrineProject* project);
// A mirrored camera clip answers true; otherwise the clip's own horizontal flip of its
// animated pose at the timeline time.
bool mirrorHorizontal(const TimelineClip& clip, double timelineSeconds, const VelotrineProject* project);
bool mirrorHorizontal(const TimelineClip& clip, double timelineSeconds, const VelotrineProject& project);
// The image mirrored left to right (the image itself when it is null).
QImage mirroredHorizontally(const QImage& image);

} // namespace FreezeFrameDisplay

} // namespace velotrine
