#pragma once

#include "Core/Audio/AudioEnergyEnvelope.h"
#include "Core/Audio/AudioSampleSource.h"
#include "Core/Models/TranscriptCue.h"

#include <QList>
#include <QString>

namespace velotrine {

// Moves every word start of a transcript to the onset of its sound in the audio it was
// recognised from (the cues still in that audio's clock), and derives word ends and cue
// bounds from the moved starts. Never fails: whatever cannot be done leaves the cues as
// they were. Any thread.
namespace CaptionSpeechAligner {

// Same cues in the same order with new starts, ends and word timings; ids and texts kept.
// A cue without timings counts as one word spanning it. Pure.
QList<TranscriptCue> align(const QList<TranscriptCue>& cues, const AudioEnergyEnvelope& envelope);

// As above over the envelope of the file at `path` (10 ms hops, streamed); a file that cannot
// be opened or decoded, or holds no sound, leaves the cues unchanged.
QList<TranscriptCue> align(const QList<TranscriptCue>& cues, const QString& path, const AudioSampleSourceOpener& open);

} // namespace CaptionSpeechAligner

} // namespace velotrine
