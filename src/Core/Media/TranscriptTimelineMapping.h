#pragma once

#include "Core/Models/ProjectTranscript.h"
#include "Core/Models/VelotrineProject.h"

#include <QList>

namespace velotrine {

// Moves cues from the clock of the recording they were heard in onto the edited timeline,
// through the clips that show that recording. Pure; any thread.
namespace TranscriptTimelineMapping {

// `timeline` cues are already in timeline time. The three recorded sources map through the
// main screen clips, `voiceover` through the microphone-track clips; without such clips the
// cues come back unchanged. A cue whose start no clip shows is dropped; one whose end is cut
// keeps its own length from its mapped start. Word timings follow a changed length.
QList<TranscriptCue> mapCuesOntoTimeline(
    const QList<TranscriptCue>& cues, TranscriptSource source, const VelotrineProject& project);

} // namespace TranscriptTimelineMapping

} // namespace velotrine
