#include "Services/Transcription/TranscriptionServices.h"

#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsRequests.h"
#include "Core/Audio/CaptionSpeechAligner.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Services/Transcription/CloudTranscription.h"
#include "Services/Transcription/TimelineSpeechMix.h"

#include <QFuture>

namespace velotrine {

namespace {

class SystemTranscriptionServices final : public TranscriptionServices {
public:
    QFuture<OnDeviceTranscription::Authorization> requestAuthorization() override
    {
        return QtFuture::makeReadyFuture(OnDeviceTranscription::requestAuthorization());
    }
    QFuture<QString> mixEditedTimelineAudio(const VelotrineProject& project, const QString& packageURL) override
    {
        return TimelineSpeechMix::mixEditedTimelineAudioAsync(project, packageURL);
    }
    QFuture<QList<TranscriptCue>> transcribeOnDevice(const QString& path, const SpeechLocale& locale) override
    {
        return OnDeviceTranscription::transcribeOnDeviceAsync(path, locale);
    }
    QFuture<QList<TranscriptCue>> transcribeWithElevenLabs(
        const QString& path, const SpeechLocale& locale, const QString& apiKey) override
    {
        if (!m_client)
            m_client = std::make_unique<ElevenLabsClient>(ElevenLabsRequests::serviceBaseURL());
        return CloudTranscription::transcribeWithElevenLabs(path, locale, apiKey, *m_client);
    }
    QFuture<QList<TranscriptCue>> align(const QList<TranscriptCue>& cues, const QString& path) override
    {
        return runKeepingErrors(
            nullptr, [cues, path] { return CaptionSpeechAligner::align(cues, path, openAudioSampleSource); });
    }
    QStringList supportedLocales() const override { return OnDeviceTranscription::supportedLocales(); }
    bool isLocaleAvailable(const QString& identifier) const override
    {
        return OnDeviceTranscription::isLocaleAvailable(identifier);
    }

private:
    std::unique_ptr<ElevenLabsClient> m_client; // made at the first upload
};

} // namespace

std::shared_ptr<TranscriptionServices> TranscriptionServices::makeSystem()
{
    return std::make_shared<SystemTranscriptionServices>();
}

} // namespace velotrine
