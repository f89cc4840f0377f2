#include "Features/Editor/Voiceover/VoiceoverSpeech.h"

#include "AI/Providers/ElevenLabsClient.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"

namespace velotrine {

namespace {

class PlatformVoiceoverSpeech final : public VoiceoverSpeech {
public:
    explicit PlatformVoiceoverSpeech(const QUrl& baseURL)
        : m_client(baseURL)
    {
    }

    QList<SystemVoice> systemVoices() override { return MacSpeechSynthesizer::availableVoices(); }
    QString defaultSystemVoiceID(const QString& languageID) override
    {
        return MacSpeechSynthesizer::defaultVoiceID(languageID);
    }
    QString systemSpeechProblem() override { return MacSpeechSynthesizer::systemSpeechProblem(); }
    QFuture<GeneratedSpeech> speakWithSystemVoice(
        const QString& text, const QString& voiceID, const QString& packageURL, std::stop_token stop) override
    {
        return MacSpeechSynthesizer::synthesizeToPackage(text, voiceID, packageURL, std::move(stop));
    }
    QFuture<QList<ElevenLabsVoices::Voice>> listVoices(const QString& apiKey) override
    {
        return ElevenLabsVoices::listVoices(m_client, apiKey);
    }
    QFuture<GeneratedSpeech> speakWithElevenLabs(
        const QString& text, const QString& voiceID, const QString& apiKey, const QString& packageURL) override
    {
        return m_client.synthesizeToPackage(text, voiceID, apiKey, packageURL);
    }

private:
    ElevenLabsClient m_client;
};

} // namespace

std::shared_ptr<VoiceoverSpeech> VoiceoverSpeech::platform(const QUrl& elevenLabsBaseURL)
{
    return std::make_shared<PlatformVoiceoverSpeech>(elevenLabsBaseURL);
}

} // namespace velotrine
