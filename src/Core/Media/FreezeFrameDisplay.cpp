#include "Core/Media/FreezeFrameDisplay.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine::FreezeFrameDisplay {

bool mirrorHorizontal(const TimelineClip& clip, double timelineSeconds, const VelotrineProject& project)
{
    if ((clip.kind == ClipKind::cameraVideo || clip.track == TrackKind::camera) && project.webcam.mirror)
        return true;
    return LayerKeyframeSampler::transform(
        timelineSeconds - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate)
        .flipHorizontal;
}

} // namespace velotrine::FreezeFrameDisplay
