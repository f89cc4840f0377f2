#pragma once

#include "Core/Models/ProjectTranscript.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

class AppState;

// The panel's and the run's two steps of keeping a transcript: the file in the package, then
// the project's record of its path. Main thread.
namespace TranscriptSaving {

struct SaveOutcome {
    QString relativePath; // when written
    std::optional<QString> failure; // the user's text of why it was not
};

// Writes Transcript/transcript.json into `package`, for a project `projectSeconds` long (a
// damaged file in the way is kept beside, TranscriptStore::save). A package folder that no
// longer exists is refused, never made again.
SaveOutcome save(const ProjectTranscript& transcript, const QString& package, double projectSeconds);

// Records `relativePath` on the open project while it is still the one `package` and
// `generation` name: an undoable SetTranscriptPathCommand, or an autosave when the project
// already records it. Nothing for another project.
void record(AppState& app, const QString& relativePath, const QString& package, std::uint64_t generation);

} // namespace TranscriptSaving

} // namespace velotrine
