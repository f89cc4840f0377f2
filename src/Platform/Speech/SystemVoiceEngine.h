#pragma once

#include "Platform/Speech/SystemVoice.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace velotrine {

// A speech engine of this machine behind the system voices. The engines keep global state
// and are not thread-safe: one worker thread makes, owns and calls them (MacSpeechSynthesizer's).
class SystemVoiceEngine {
public:
    // Mono 16-bit samples as the engine makes them, at `sampleRate` Hz. May throw; the engine
    // then stops and passes the exception on.
    using SampleSink = std::function<void(const std::int16_t* samples, qsizetype count, int sampleRate)>;

    virtual ~SystemVoiceEngine() = default;

    // Every installed voice, in the engine's order; ids are unique across engines.
    virtual QList<SystemVoice> voices() = 0;
    // The engine's own choice for a language tag ("en"), or empty text.
    virtual QString voiceForLanguage(const QString& languageTag) = 0;
    // Speaks `text` as plain text (no markup, no phoneme input) with one of voices().
    // Throws VelotrineError::recordingFailed when the engine fails.
    virtual void speak(const QString& text, const QString& voiceID, const SampleSink& sink) = 0;
};

} // namespace velotrine
