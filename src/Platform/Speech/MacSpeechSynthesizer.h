#pragma once

#include "Platform/Speech/GeneratedSpeech.h"
#include "Platform/Speech/SystemVoice.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <stop_token>

namespace velotrine {

// System speech: the voices of this machine (flite's US English voices and espeak-ng's for
// every other language) and a script spoken with one into the package, with no key and no
// network. The speech libraries run only in the speech worker process (SpeechWorkerProcess),
// never in this one.
//
// Threads: call from the main thread. The worker processes are started and read on one thread
// of their own; the first voice listing waits for one once, later ones answer from the list it
// made (listed again while it is empty, or when the worker program changed). The future of
// synthesizeToPackage finishes on the main thread. When the application object is destroyed,
// every speech still running or waiting is stopped and its worker killed, so Quit ends the
// program however long a script is or however a worker hangs.
namespace MacSpeechSynthesizer {

// Every voice, sorted by language title (case-insensitive), then quality (higher first),
// then name; ties keep the engines' order.
QList<SystemVoice> availableVoices();
// The first voice that matches the stored language (the default English voice, flite's slt,
// when it matches), preferring a better quality; any voice when none matches; with no voice
// at all, espeak-ng's voice for the current locale's language, else empty text.
QString defaultVoiceID(const QString& storedLanguageID);
// Why no system voice can speak when the latest listing (the one availableVoices made) found
// none: the speech program is missing or cannot start (SpeechWorkerProcess::cannotStartText),
// or it did not answer; empty text when it listed the voices. Lists only when nothing was
// listed yet.
QString systemSpeechProblem();

// Speaks the script, prepared as SystemSpeechScript says, into
// "Audio/Generated/tts-mac-<UUID>.m4a" of the package (AAC, written whole or not at all, no
// intermediate file) and returns its path and length (at least 0.2 s). Fails with
// VelotrineError::speechFailed: "Enter a script first.", systemSpeechProblem() when there is
// one, "Pick a system voice first.", "That system voice isn’t available on this computer.",
// or SpeechWorkerProcess::speak's failures ("System speech failed on this script.",
// "System speech did not answer.", ...), "Could not convert system speech audio.", or the
// folder's refusal (a link at "Audio" or "Audio/Generated"). Asking `stop` for the stop kills
// the worker (or skips a speech still waiting) and fails with VelotrineError::cancelled.
// After a failure nothing new is left.
QFuture<GeneratedSpeech> synthesizeToPackage(
    const QString& text, const QString& voiceID, const QString& packageURL, std::stop_token stop = {});

} // namespace MacSpeechSynthesizer

} // namespace velotrine
