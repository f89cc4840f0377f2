#include "Platform/Media/PreviewPlayerItem.h"

#include "Core/Utilities/VelotrineError.h"

namespace velotrine {

double PreviewPlayerItem::durationSeconds() const { return compositionSeconds(composition.duration()); }

bool PreviewPlayerItem::hasAudio() const
{
    for (const CompositionTrack* track : composition.tracks(CompositionMediaType::audio)) {
        for (const CompositionSegment& segment : track->segments()) {
            if (!segment.isEmpty())
                return true;
        }
    }
    return false;
}

PreviewPlayerItem PreviewPlayerItem::plainFile(const QString& path, const MediaProbe& probe)
{
    const MediaAsset asset = probe.probe(path);
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    const MediaTrack* audio = asset.firstTrack(MediaTrackKind::audio);
    if (!video && !audio)
        throw VelotrineError::missingMedia(path);
    PreviewPlayerItem item;
    if (video) {
        CompositionTrack& track = item.composition.addTrack(CompositionMediaType::video);
        const double seconds = video->durationSeconds > 0 ? video->durationSeconds : asset.durationSeconds;
        track.insertTimeRange(path, video->streamIndex, compositionRange(video->startSeconds, seconds), 0);
        track.setPreferredTransform(video->preferredTransform);
        item.screenVideoTrackId = track.trackId();
    }
    if (audio) {
        CompositionTrack& track = item.composition.addTrack(CompositionMediaType::audio);
        const double seconds = audio->durationSeconds > 0 ? audio->durationSeconds : asset.durationSeconds;
        track.insertTimeRange(path, audio->streamIndex, compositionRange(audio->startSeconds, seconds), 0);
    }
    return item;
}

} // namespace velotrine
