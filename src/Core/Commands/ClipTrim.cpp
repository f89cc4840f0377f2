#include "Core/Commands/ClipTrim.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velotrine {

namespace {

void shiftLater(QList<TimelineClip>& clips, qsizetype except, double from, double delta, const auto& onLane)
{
    for (qsizetype i = 0; i < clips.size(); ++i) {
        TimelineClip& clip = clips[i];
        if (i == except || !onLane(clip) || clip.start.seconds < from)
            continue;
        clip.start = MediaTime(std::max(0.0, clip.start.seconds + delta));
    }
}

} // namespace

bool trimClip(const QUuid& clipID, MediaTime newStart, MediaTime newDuration, bool ripple, VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const qsizetype i = CommandSupport::indexOf(project.timeline.clipIndex(), clipID);
    if (i < 0)
        return false;
    const TimelineClip before = clips[i];
    const double oldEnd = before.endSeconds();
    const bool isMain = before.isPrimaryMainPicture();
    const QList<TimelineClip> oldScreen = CommandSupport::primaryMainPictures(clips);

    TimelineClip& clip = clips[i];
    clip.start = newStart;
    clip.duration = newDuration;
    const double newEnd = newStart.seconds + newDuration.seconds;
    if (clip.kind == ClipKind::freezeFrame) {
        // A still shows the same frame whatever its span.
    } else if (clip.isReversed) {
        // Played backwards, the clip's end shows sourceIn: the source follows the end edge.
        clip.sourceIn = MediaTime(before.sourceIn.seconds + (oldEnd - newEnd) * clip.speed);
    } else {
        clip.sourceIn = MediaTime(before.sourceIn.seconds + (newStart.seconds - before.start.seconds) * clip.speed);
    }

    const TrackKind track = before.track;
    const bool layered = supportsMultipleLanes(track);
    const double delta = newEnd - oldEnd;
    if (ripple && std::abs(delta) > CommandSupport::kLeastChange) {
        const double from = oldEnd - CommandSupport::kEdgeSlack;
        shiftLater(clips, i, from, delta, [&](const TimelineClip& other) {
            return other.track == track && (!layered || other.layerIndex == before.layerIndex);
        });
        if (isMain) {
            shiftLater(
                clips, i, from, delta, [](const TimelineClip& other) { return isCaptureCompanionTrack(other.track); });
        }
    }
    if (isMain)
        TimelineZoomRemapper::rehostToScreenClips(project, oldScreen);
    TimelineZoomRemapper::abutClips(project, track, layered ? std::optional(before.layerIndex) : std::nullopt,
        CommandSupport::kAbutEpsilon, TimelineZoomRemapper::AbutMode::overlapsOnly);
    return true;
}

} // namespace velotrine
