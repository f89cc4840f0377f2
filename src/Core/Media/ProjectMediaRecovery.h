#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QString>

#include <optional>

namespace velotrine {

class MediaProbe;

// Repairs a project as it is loaded from its package: catalogue paths that point where the
// file no longer is, video and audio lying in the main folders without an entry, clips whose
// file is missing or empty, and an empty timeline beside a screen recording. Never deletes or
// moves a file and never drops an entry. Every catalogue path is resolved inside the package;
// a refused one counts as missing. Only files without an entry are probed, so running it
// again (every library refresh does) costs listings and sizes, no probes. Synchronous; the
// caller's thread (the package store's worker, the main thread on open).
namespace ProjectMediaRecovery {

// What each step changed.
struct Result {
    bool fixedCatalogPaths = false;
    bool registeredMedia = false;
    bool relinkedClips = false;
    bool rebuiltTimeline = false;
    bool fittedClickClips = false;

    bool changedAnything() const
    {
        return fixedCatalogPaths || registeredMedia || relinkedClips || rebuiltTimeline || fittedClickClips;
    }
    bool operator==(const Result&) const = default;
};

// The four steps below in order, every one of them run, then the click lane kept inside the
// main picture's span (ClickClipSpan::fitToMainPicture).
Result recover(VelotrineProject& project, const QString& packageURL, const MediaProbe* probe);

// Points each entry whose file has no payload at the same name directly inside Media/,
// media/, Audio/ or Assets/ (the first that has payload).
bool fixCatalogPaths(VelotrineProject& project, const QString& packageURL);
// Appends entries for unlisted video and audio files (mov, mp4, m4v, m4a, wav, mp3, aac, caf)
// directly inside those folders, names compared without case; probed through
// LegacyProjectImporter::probeMedia. No sort.
bool registerDiscoveredMedia(VelotrineProject& project, const QString& packageURL, const MediaProbe* probe);
// Points clips whose file has no payload at another entry of the same file name that has,
// else screen clips at the preferred screen recording. Only mediaID changes.
bool relinkTimelineMedia(VelotrineProject& project, const QString& packageURL);
// Gives a timeline without clips one screen clip over the preferred screen recording (1 s
// when the entry has no duration) and the recording's size to the capture and, even, the
// canvas. The take's own sound files with payload (entries Audio/microphone.m4a and
// Audio/system.m4a) join it on the microphone and system-audio tracks for the same length, as
// a finished take lays them: a take whose program was killed keeps its sound.
bool rebuildEmptyTimelineIfNeeded(VelotrineProject& project, const QString& packageURL);

// The package-relative path at which the file has payload: itself, else the name directly
// in one of the four folders; nothing when none has it.
std::optional<QString> resolvedOnDiskPath(const QString& relativePath, const QString& packageURL);
// The movie entry (mov, mp4, m4v, webm) with payload whose path says "screen", largest first
// (equal sizes by path without case); else the largest with payload.
std::optional<MediaReference> preferredScreenVideo(const VelotrineProject& project, const QString& packageURL);
// A regular file whose name does not begin with "._" and whose size is above 0 (a FIFO or a
// folder never is).
bool fileHasPayload(const QString& path);

} // namespace ProjectMediaRecovery

} // namespace velotrine
