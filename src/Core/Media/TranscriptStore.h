#pragma once

#include "Core/Models/ProjectTranscript.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velotrine {

// The one file in which a project keeps its transcript, "Transcript/transcript.json" in the
// package: pretty-printed with sorted keys, written atomically. Both paths are resolved inside
// the package, so a link planted in a received package is never followed out of it. Blocking;
// the caller's thread.
namespace TranscriptStore {

inline constexpr char kRelativePath[] = "Transcript/transcript.json";
// A larger file is not read.
inline constexpr qint64 kMaximumBytes = qint64(64) << 20;

// What the next save() does with a damaged entry at kRelativePath: there is none (nothing
// there, or the recorded path is another one), or it moves that file or folder aside.
enum class SetAside { nothing, file, folder };

// What reading the project's recorded transcript file found.
struct Reading {
    std::optional<ProjectTranscript> transcript; // none when none is recorded or it is damaged
    // Why the recorded file could not be read, one line in words ("it is not valid JSON");
    // empty when it was read or none is recorded.
    QString damage;
    // Cues that shared an id were given new ones: the file holds the old until the next write.
    bool repairedIDs = false;
    SetAside setAside = SetAside::nothing; // for a damaged file only
};

// The transcript at `relativePath` (the project's transcriptRelativePath, outside input), for
// a project `projectSeconds` long. An empty path is no transcript. A path refused by the
// resolver (outside the package, a link out of it), a file that is missing, not a regular
// file, unreadable, larger than kMaximumBytes, not a transcript, or that holds a time that is
// not finite or lies outside 0…projectSeconds (cue times, and word times from their cue) is
// damaged. Never throws. Blocking.
Reading read(const QString& packageURL, const QString& relativePath, double projectSeconds);

// Writes the transcript and returns kRelativePath. Throws VelotrineError (transcriptionFailed)
// "The transcript holds a time that is not a number." for a non-finite time and "The
// transcript could not be saved inside the project." for a refused path, writing nothing;
// a failed write throws as writeFileAtomically does, leaving an earlier file intact. A file in
// the way that read() finds damaged for a project `projectSeconds` long, a folder too, is kept
// beside the new one as "Transcript/transcript-damaged-<yyyyMMdd-HHmmss>.json" (a link is
// moved, never followed; nothing is moved out of the package's own Transcript folder).
QString save(const ProjectTranscript& transcript, const QString& packageURL, double projectSeconds);

// The name a damaged transcript is kept under when it is replaced at `when` (local time).
QString damagedFileName(const QDateTime& when);

} // namespace TranscriptStore

} // namespace velotrine
