#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace velotrine {

// A speech engine of this machine behind the system voices. The engines run only inside the
// speech worker process (velotrine-speech), never in the program's own: a fault of theirs
// ends the worker alone. They keep global state and are not thread-safe: the worker's one
// thread makes, owns and calls them.
class SystemVoiceEngine {
public:
    // One voice as the engine lists it.
    struct Voice {
        QString id; // unique across engines: "flite/slt", "espeak/gmw/en-US"
        QString name;
        QString languageCode; // the voice's language tag, "en-us"
    };

    // Mono 16-bit samples as the engine makes them, at `sampleRate` Hz. May throw; the engine
    // then stops and passes the exception on.
    using SampleSink = std::function<void(const std::int16_t* samples, qsizetype count, int sampleRate)>;

    virtual ~SystemVoiceEngine() = default;

    // Every installed voice, in the engine's order.
    virtual QList<Voice> voices() = 0;
    // The engine's own choice for a language tag ("en"), or empty text.
    virtual QString voiceForLanguage(const QString& languageTag) = 0;
    // Speaks `text` as plain text (no markup, no phoneme input) with one of voices().
    // Throws VelotrineError::speechFailed when the engine fails.
    virtual void speak(const QString& text, const QString& voiceID, const SampleSink& sink) = 0;
};

} // namespace velotrine
