#pragma once

#include "AI/Providers/ElevenLabsTranscriptResult.h"
#include "Core/Models/TranscriptCue.h"

#include <QList>

namespace velotrine {

// What speech to text heard, as transcript cues in the audio file's clock.
namespace ElevenLabsCues {

// One cue per word that is not blank (at least 0.05 s long, a negative or NaN start at 0, each
// closed up to the next word's start), grouped into sentences. Without such words, one
// ungrouped cue of 0–2 s holding the trimmed text, or none when that is blank. Pure.
QList<TranscriptCue> cues(const ElevenLabsTranscriptResult& result);

} // namespace ElevenLabsCues

} // namespace velotrine
