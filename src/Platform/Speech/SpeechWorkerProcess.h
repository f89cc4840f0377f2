#pragma once

#include "Platform/Speech/SystemVoice.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>

namespace velotrine {

// The program's side of the speech worker (velotrine-speech, Worker/SpeechWorkerProtocol.h):
// the speech libraries never run in this process, so a script that breaks them costs one
// failed voiceover, never the program. Each call starts one worker and waits for it in an
// event loop of the calling thread (any thread; speak runs on the synthesizer's worker
// thread), so a stop asked for from another thread ends the worker at once. A worker that
// says nothing for silenceLimitMs() is killed.
namespace SpeechWorkerProcess {

// The worker program: VELOTRINE_SPEECH_WORKER when set (the one a packager or a test names,
// taken as it is), else the one beside the running program (as installed, and the
// application in the build tree), else the one this build made; empty when none exists.
QString program();

// The longest the worker may stay silent, listing or speaking, before it counts as hung:
// VELOTRINE_SPEECH_SILENCE_MS when that is a positive number of milliseconds, else
// kSilenceLimitMs. Any utterance of either engine comes well within the default.
inline constexpr int kSilenceLimitMs = 30000;
int silenceLimitMs();

// The user's texts of a worker that cannot do its work.
// "System speech can’t start: …": no worker program, or one that will not start or list.
QString cannotStartText();
// "System speech did not answer.": silent for the limit, then killed.
QString noAnswerText();
// "System speech failed on this script.": the worker crashed while it spoke.
QString failedOnScriptText();
// "System speech produced no audio.": it ended without finishing, or spoke nothing.
QString noAudioText();

struct VoiceList {
    QList<SystemVoice> voices; // in the engines' order, with their language titles
    QString localeVoice; // the voice for the language asked for, or empty text
    // Why there is no list: cannotStartText() or noAnswerText(); empty when the worker
    // answered (with voices or without).
    QString failure;
};

// Every installed voice; none (with the failure, logged) when the worker cannot start,
// fails or stays silent too long.
VoiceList listVoices(const QString& language);

// Mono 16-bit samples at `sampleRate` Hz, in order, as the worker sends them. May throw: the
// worker is then stopped and the exception passed on.
using SampleSink = std::function<void(const std::int16_t* samples, qsizetype count, int sampleRate)>;

// Speaks `text` with `voiceID` and returns once the worker has said all of it. Throws
// VelotrineError::cancelled when `stop` was asked for (the worker is killed, or never
// started), else VelotrineError::speechFailed: the worker's own message ("That system voice
// isn’t available on this computer."), failedOnScriptText() when it crashed,
// noAnswerText() when it fell silent, cannotStartText() when there is no worker that starts,
// noAudioText() when it ended without finishing.
void speak(const QString& text, const QString& voiceID, const SampleSink& sink, std::stop_token stop = {});

} // namespace SpeechWorkerProcess

} // namespace velotrine
