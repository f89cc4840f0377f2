#pragma once

#include "AI/Providers/ElevenLabsVoices.h"
#include "Platform/Speech/GeneratedSpeech.h"
#include "Platform/Speech/SystemVoice.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <stop_token>

namespace velotrine {

// The speech services the voiceover sheet speaks through: the system voices of this machine
// and the voices of the user's ElevenLabs account. The running program's instance is over
// MacSpeechSynthesizer and an ElevenLabsClient; tests install fakes. Main thread; every future
// finishes on the main thread and carries the service's error.
class VoiceoverSpeech {
public:
    virtual ~VoiceoverSpeech() = default;

    // The installed system voices, in picker order.
    virtual QList<SystemVoice> systemVoices() = 0;
    // The system voice for a stored transcript language, or empty text.
    virtual QString defaultSystemVoiceID(const QString& languageID) = 0;
    // Why no system voice can speak (the speech program is missing or cannot start), or empty
    // text.
    virtual QString systemSpeechProblem() = 0;
    // Speaks into "Audio/Generated/" of the package, as MacSpeechSynthesizer does; `stop`
    // ends the speech (VelotrineError::cancelled).
    virtual QFuture<GeneratedSpeech> speakWithSystemVoice(
        const QString& text, const QString& voiceID, const QString& packageURL, std::stop_token stop)
        = 0;
    // Every voice of the account, in picker order.
    virtual QFuture<QList<ElevenLabsVoices::Voice>> listVoices(const QString& apiKey) = 0;
    // Speaks into "Audio/Generated/" of the package, as ElevenLabsClient does.
    virtual QFuture<GeneratedSpeech> speakWithElevenLabs(
        const QString& text, const QString& voiceID, const QString& apiKey, const QString& packageURL)
        = 0;

    // The running program's, with its own client of the service at `elevenLabsBaseURL`.
    static std::shared_ptr<VoiceoverSpeech> platform(const QUrl& elevenLabsBaseURL);
};

} // namespace velotrine
