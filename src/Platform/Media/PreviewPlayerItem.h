#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Core/Media/MediaProbe.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// What the preview player plays: a composition with its optional mix (absent when no lane
// gave parameters), the id of the track that carries the screen picture, and whether speed
// changes keep their pitch. The composition may carry overlay picture tracks too; the player
// decodes every picture track.
struct PreviewPlayerItem {
    Composition composition;
    std::optional<AudioMix> audioMix;
    int screenVideoTrackId = 0;
    QHash<QUuid, int> overlayTrackIds; // the picture track of each overlay clip that has one
    bool usesSpectralTimePitch = false;

    // The item's length in seconds.
    double durationSeconds() const;
    bool hasAudio() const;

    bool operator==(const PreviewPlayerItem&) const = default;

    // The plain item of one file: its first video and first audio stream over the file's
    // length, no mix. Throws the probe's error, and VelotrineError::missingMedia when the file
    // has neither stream.
    static PreviewPlayerItem plainFile(const QString& path, const MediaProbe& probe);
};

} // namespace velotrine
