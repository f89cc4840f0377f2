#pragma once

#include "Core/Models/ProjectTranscript.h"
#include "Core/Models/VelotrineProject.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace velotrine {

// The whole on-device road of one transcription, as the transcript panel takes it: the
// source's audio (the edited-timeline mix, removed afterwards, or the recorded file), the
// language, recognition, the word starts fitted to the sound, and the cues mapped onto the
// timeline. Blocking; a worker thread.
namespace ProjectTranscription {

// `source` none: the preferred source. `languageID` as stored ("auto", "en_US", ...). Throws
// VelotrineError (transcriptionFailed) "No audio is available for that source." when the
// source has no file, and the errors of the mix and the recogniser.
ProjectTranscript transcribeOnDevice(const VelotrineProject& project, const QString& packageURL,
    std::optional<TranscriptSource> source, const QString& languageID, std::stop_token stop = {});

} // namespace ProjectTranscription

} // namespace velotrine
