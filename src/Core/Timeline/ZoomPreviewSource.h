#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// What the zoom placement preview shows of the screen recording at a moment: the screen clip
// that stands for it, its media, the recording's aspect, the file a still is read from and
// the time in it. Pure apart from the existence checks of `fileToRead`; any thread.
namespace ZoomPreviewSource {

// The main screen clips, in timeline order: screen track, layer 0, no group and in no group.
QList<TimelineClip> screenClipCandidates(const VelotrineProject& project);

// The candidate the playback slot plays at `seconds`, else the one whose start lies nearest
// (timeline order breaks ties), else none.
std::optional<TimelineClip> activeScreenClip(const VelotrineProject& project, double seconds);

// The clip's own media, else the project's screen recording, else the first media ending in
// "screen.mov", else the first media; none with no media.
std::optional<MediaReference> mediaReference(const TimelineClip* clip, const VelotrineProject& project);

// The full recorded frame's size (only its ratio matters): the still's when it is larger than
// 1 × 1, 16 × 9 without a project, the active clip's media size when known, else the capture
// size of the metadata (each at least 2).
QSizeF captureAspect(const QSize& still, const VelotrineProject* project, double seconds);

// The package file a still is read from, or none when it is missing or refused: imported
// media from the original, else its proxy; the recording from the screen proxy or the
// original, in the order `useOriginal` says, falling back to the other.
std::optional<QString> fileToRead(const QString& packageURL, const VelotrineProject& project,
    const std::optional<TimelineClip>& clip, bool useOriginal, int proxyMaxEdge);

// The preview time rounded to the nearest 1/8 s (halves away from zero): stills change no
// more often than that.
double frameTime(double seconds);

// The time in the clip's media for the frame time; the frame time itself (at least 0)
// without a clip.
double sourceTime(const std::optional<TimelineClip>& clip, double seconds);

} // namespace ZoomPreviewSource

} // namespace velotrine
