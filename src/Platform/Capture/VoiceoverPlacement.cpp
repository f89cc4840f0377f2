#include "Platform/Capture/VoiceoverPlacement.h"

#include <algorithm>
#include <cmath>

namespace velotrine::VoiceoverPlacement {

double sanitizedDuration(std::initializer_list<double> candidates)
{
    double best = 0;
    bool found = false;
    for (double candidate : candidates) {
        if (std::isfinite(candidate) && candidate > 0.05) {
            best = found ? std::max(best, candidate) : candidate;
            found = true;
        }
    }
    return found ? std::max(best, 0.2) : 0.2;
}

std::int64_t layerIndex(const QList<TimelineClip>& clips, double start, double duration)
{
    QList<const TimelineClip*> microphone;
    for (const TimelineClip& clip : clips)
        if (clip.track == TrackKind::microphone)
            microphone.append(&clip);
    if (microphone.isEmpty())
        return 0;
    const double end = start + duration - 0.001;
    for (const TimelineClip* clip : microphone) {
        const double length
            = std::isfinite(clip->duration.seconds) && clip->duration.seconds > 0 ? clip->duration.seconds : 0;
        if (end > clip->start.seconds && clip->start.seconds + length - 0.001 > start) {
            std::int64_t highest = 0;
            for (const TimelineClip* other : microphone)
                highest = std::max(highest, other->layerIndex);
            return highest + 1;
        }
    }
    return 0;
}

Take take(const QString& relativePath, double durationSeconds, double start, std::optional<QUuid> parentID,
    const QList<TimelineClip>& scopeClips)
{
    Take result;
    MediaReference& media = result.media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    media.isExternal = false;
    media.duration = MediaTime(durationSeconds);
    TimelineClip& clip = result.clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::microphoneAudio;
    clip.track = TrackKind::microphone;
    clip.layerIndex = layerIndex(scopeClips, start, durationSeconds);
    clip.mediaID = media.id;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(durationSeconds);
    clip.sourceIn = MediaTime(0);
    clip.sourceOut = MediaTime(durationSeconds);
    clip.speed = 1;
    clip.changesPitch = true;
    clip.isReversed = false;
    clip.volume = 1;
    clip.isMuted = false;
    clip.label = QStringLiteral("Voiceover");
    clip.transform = LayerTransform::identity;
    clip.look = ClipLook {};
    clip.autoAnimate = true;
    clip.parentID = parentID;
    clip.clipsToBounds = true;
    clip.isMaskGroup = false;
    return result;
}

} // namespace velotrine::VoiceoverPlacement
