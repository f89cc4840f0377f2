#pragma once

#include "Core/Models/TimelineClip.h"
#include "Render/Frame/FrameLayer.h"

#include <QString>

#include <optional>

namespace velotrine {

// The stills a video overlay shows on the canvas where no playing picture of it comes: a
// reversed clip, a freeze frame, a track that did not load. They are read off the paint path,
// one per eighth of a second at most.
namespace VideoOverlayStills {

// The file a still is grabbed from: the original when `useOriginal` is set and it is there;
// else an imported file that is there; else its edit proxy at the edge when there; else the
// original. Nothing for a path that leaves the package.
std::optional<QString> stillFile(
    const QString& packageURL, const QString& relativePath, bool useOriginal, int proxyMaxEdge);

// The source time a still is keyed by: the clip's source time at `time`, on an eighth of a
// second.
double stillSeconds(const TimelineClip& clip, double time);

// Sets the still fields of the overlay's layer (a video file only; an image is drawn as it is).
void setStill(FrameLayer& layer, const TimelineClip& clip, double time, const QString& file, double maxEdge);

} // namespace VideoOverlayStills

} // namespace velotrine
