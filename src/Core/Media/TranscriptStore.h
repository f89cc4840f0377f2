#pragma once

#include "Core/Models/ProjectTranscript.h"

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

// Writes the transcript and returns kRelativePath. Throws VelotrineError (transcriptionFailed)
// "The transcript holds a time that is not a number." for a non-finite time and "The
// transcript could not be saved inside the project." for a refused path, writing nothing;
// a failed write throws as writeFileAtomically does, leaving an earlier file intact.
QString save(const ProjectTranscript& transcript, const QString& packageURL);

// The transcript at `relativePath` (the project's transcriptRelativePath, outside input), or
// none when the path is empty or refused, the file is missing, larger than kMaximumBytes or
// not a transcript. Never reports.
std::optional<ProjectTranscript> load(const QString& packageURL, const QString& relativePath);

} // namespace TranscriptStore

} // namespace velotrine
