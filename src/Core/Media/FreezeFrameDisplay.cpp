#include "Core/Media/FreezeFrameDisplay.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine::FreezeFrameDisplay {

bool mirrorsCameraClip(const TimelineClip& clip, const VelotrineProject* project)
{
    const bool camera = clip.track == TrackKind::camera || clip.kind == ClipKind::cameraVideo;
    return camera && (!project || project->webcam.mirror);
}

bool mirrorHorizontal(const TimelineClip& clip, double timelineSeconds, const VelotrineProject* project)
{
    if (mirrorsCameraClip(clip, project))
        return true;
    return LayerKeyframeSampler::transform(
        timelineSeconds - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate)
        .flipHorizontal;
}

bool mirrorHorizontal(const TimelineClip& clip, double timelineSeconds, const VelotrineProject& project)
{
    return mirrorHorizontal(clip, timelineSeconds, &project);
}

QImage mirroredHorizontally(const QImage& image) { return image.isNull() ? image : image.mirrored(true, false); }

} // namespace velotrine::FreezeFrameDisplay
