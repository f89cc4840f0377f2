#include "Services/Transcription/CloudTranscription.h"

#include "Services/Transcription/TranscriptionAudio.h"

namespace velotrine::CloudTranscription {

QList<TranscriptCue> transcribeWithElevenLabs(
    const QString& path, const SpeechLocale& locale, const QString& apiKey, const SpeechToText& service)
{
    const QString audio = TranscriptionAudio::ensureAudioFile(path);
    const TranscriptionAudio::RemovedAtExit converted(audio != path ? audio : QString());
    const std::optional<QString> code = service.languageCode(locale.identifier);
    return service.transcribe(audio, apiKey, code);
}

} // namespace velotrine::CloudTranscription
