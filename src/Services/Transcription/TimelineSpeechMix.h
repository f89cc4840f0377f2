#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Models/VelotrineProject.h"

#include <QFuture>
#include <QString>

#include <stop_token>

namespace velotrine {

// The speech of the edited timeline (clips as cut, trimmed, muted and hidden) mixed into
// one temporary file for the recognisers: "velotrine-timeline-<run>-<UUID>.wav" in the
// temporary folder (TranscriptionAudio::temporaryFilePath), mono 32-bit float at 24 kHz. The
// caller removes it after recognition; a killed run's is removed by the next.
namespace TimelineSpeechMix {

inline constexpr int kSampleRate = 24000;
inline constexpr double kShortestMix = 0.25;
inline constexpr char kTemporaryPrefix[] = "velotrine-timeline-";

struct Plan {
    Composition composition;
    AudioMix mix;
    CompositionTicks duration = 0;
};

// Lays the picture audio, the microphone clips (else the microphone or voiceover file), the
// b-roll and the music and effects. Throws VelotrineError (transcriptionFailed) "No speech
// on the timeline. Add a voice track, or transcribe Voiceover / Microphone instead." or
// "Could not mix speech from the edited timeline." when nothing could be laid, and the
// builder's errors. Blocking (it probes files).
Plan plan(const VelotrineProject& project, const QString& packageURL, const MediaProbe& probe);

// Renders the plan and returns the file's path. `stop` is checked between blocks
// (VelotrineError::cancelled). On any failure no file is left; a failing render throws
// "Could not mix the edited timeline audio.". Blocking.
QString mixEditedTimelineAudio(const VelotrineProject& project, const QString& packageURL, std::stop_token stop = {});

// The same on a worker.
QFuture<QString> mixEditedTimelineAudioAsync(
    const VelotrineProject& project, const QString& packageURL, std::stop_token stop = {});

} // namespace TimelineSpeechMix

} // namespace velotrine
