#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QList>

#include <QString>
#include <QUuid>

#include <initializer_list>
#include <optional>

namespace velotrine {

// Where a narration take goes on the timeline. Pure.
namespace VoiceoverPlacement {

// The largest finite candidate above 0.05 s, at least 0.2 s; 0.2 s when none qualifies.
double sanitizedDuration(std::initializer_list<double> candidates);

// The microphone layer of a new clip: 0 when it overlaps no microphone clip (a millisecond
// of touching allowed on each side), else one above the highest microphone layer in use.
std::int64_t layerIndex(const QList<TimelineClip>& clips, double start, double duration);

// A narration take as the project gets it: its media entry and its clip on the Mic track.
struct Take {
    MediaReference media;
    TimelineClip clip;
};

// The take of the file at `relativePath` (package-relative), `durationSeconds` long (already
// sanitized), starting at `start` inside the group `parentID` (none: the top level). New ids;
// the clip is labelled "Voiceover", plays the whole file, and its layer comes from layerIndex
// over `scopeClips`, the clips of that group.
Take take(const QString& relativePath, double durationSeconds, double start, std::optional<QUuid> parentID,
    const QList<TimelineClip>& scopeClips);

} // namespace VoiceoverPlacement

} // namespace velotrine
