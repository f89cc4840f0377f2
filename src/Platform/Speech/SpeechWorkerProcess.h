#pragma once

#include "Platform/Speech/SystemVoice.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace velotrine {

// The program's side of the speech worker (velotrine-speech, Worker/SpeechWorkerProtocol.h):
// the speech libraries never run in this process, so a script that breaks them costs one
// failed voiceover, never the program. Each call starts one worker and waits for it.
// Blocking; any thread but the main one for speak (the synthesizer's worker thread).
namespace SpeechWorkerProcess {

// The worker program: beside the running program (as installed, and the application in the
// build tree), else the one this build made; empty when neither exists.
QString program();

struct VoiceList {
    QList<SystemVoice> voices; // in the engines' order, with their language titles
    QString localeVoice; // the voice for the language asked for, or empty text
};

// Every installed voice. Empty (and logged) when the worker cannot start, fails or takes
// longer than kListTimeoutMs.
inline constexpr int kListTimeoutMs = 30000;
VoiceList listVoices(const QString& language);

// Mono 16-bit samples at `sampleRate` Hz, in order, as the worker sends them. May throw: the
// worker is then stopped and the exception passed on.
using SampleSink = std::function<void(const std::int16_t* samples, qsizetype count, int sampleRate)>;

// Speaks `text` with `voiceID` and returns once the worker has said all of it. Throws
// VelotrineError::speechFailed: the worker's own message ("That system voice isn’t available
// on this computer."); "System speech produced no audio." when the worker crashed, was
// killed or ended without finishing; "System speech could not start." when there is no
// worker.
void speak(const QString& text, const QString& voiceID, const SampleSink& sink);

} // namespace SpeechWorkerProcess

} // namespace velotrine
