#include "Services/Transcription/CloudTranscription.h"

#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsCues.h"
#include "AI/Providers/ElevenLabsVoices.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Services/Transcription/TranscriptionAudio.h"

#include <QPromise>

#include <memory>

namespace velotrine::CloudTranscription {

QFuture<QList<TranscriptCue>> transcribeWithElevenLabs(
    const QString& path, const SpeechLocale& locale, const QString& apiKey, ElevenLabsClient& client)
{
    auto promise = std::make_shared<QPromise<QList<TranscriptCue>>>();
    promise->start();
    const std::optional<QString> code = ElevenLabsVoices::languageCode(locale.identifier);
    ElevenLabsClient* const service = &client;
    runKeepingErrors(nullptr, [path] {
        return TranscriptionAudio::ensureAudioFile(path);
    }).then(service, [service, promise, path, apiKey, code](QFuture<QString> prepared) {
        QString audio;
        try {
            audio = prepared.result();
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        // Held by the reply's continuation: the copy goes when the upload has ended, or
        // with the continuation when the client goes first.
        auto converted = std::make_shared<TranscriptionAudio::RemovedAtExit>(audio != path ? audio : QString());
        service->transcribe(audio, apiKey, code)
            .then(service, [promise, converted](QFuture<ElevenLabsTranscriptResult> reply) mutable {
                try {
                    const QList<TranscriptCue> cues = ElevenLabsCues::cues(reply.result());
                    converted.reset();
                    promise->addResult(cues);
                } catch (...) {
                    converted.reset();
                    promise->setException(std::current_exception());
                }
                promise->finish();
            });
    });
    return promise->future();
}

} // namespace velotrine::CloudTranscription
