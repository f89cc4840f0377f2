#pragma once

#include "Core/Media/MediaProbe.h"
#include "Core/Models/InteractionSoundSettings.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Platform/Media/PreviewPlayerItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// What the loader captured for one preview item. Every path is already resolved inside the
// package.
struct PreviewItemRequest {
    QString videoPath; // the recording or its edit proxy
    QString audioPath; // the file carrying the system audio
    std::optional<QString> microphonePath;
    QString packageURL;
    QList<TimelineClip> clips; // every clip of the timeline
    QList<TimelineClip> audibleClips; // the clips the timeline does not hide
    QList<MediaReference> media;
    int proxyMaxEdge = 720; // the overlays play the edit proxies of this edge where they exist
    double timelineDurationSeconds = 0;
    InteractionTrack interactions;
    InteractionSoundSettings soundSettings;
    float screenVolume = 1;
    float micVolume = 1;
    float clickVolume = 1;
};

// The preview's item: the main screen lane and the overlay picture tracks, then the sound
// lanes in order (system audio, microphone, clicks and typing, b-roll, music and sound
// effects), with the mix of every lane that gave parameters.
//
// Blocks while it probes and renders the click soundtrack: run it on a worker. Throws the
// builder's first failure unchanged ("Video track unavailable" for a recording without
// video); a click soundtrack that cannot be made leaves the item without clicks.
PreviewPlayerItem makePreviewItem(const PreviewItemRequest& request, const MediaProbe& probe);

} // namespace velotrine
