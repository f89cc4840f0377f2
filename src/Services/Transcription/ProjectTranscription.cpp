#include "Services/Transcription/ProjectTranscription.h"

#include "Core/Audio/CaptionSpeechAligner.h"
#include "Core/Media/TranscriptLanguages.h"
#include "Core/Media/TranscriptTimelineMapping.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Services/Transcription/OnDeviceTranscription.h"
#include "Services/Transcription/TimelineSpeechMix.h"
#include "Services/Transcription/TranscriptSources.h"
#include "Services/Transcription/TranscriptionAudio.h"

namespace velotrine::ProjectTranscription {

ProjectTranscript transcribeOnDevice(const VelotrineProject& project, const QString& packageURL,
    std::optional<TranscriptSource> source, const QString& languageID, std::stop_token stop)
{
    const TranscriptSource chosen = source
        ? *source
        : TranscriptSources::preferredSource(project, packageURL).value_or(TranscriptSource::timeline);
    const SpeechLocale locale = TranscriptLanguages::resolvedLocale(
        languageID, OnDeviceTranscription::supportedLocales(), OnDeviceTranscription::isLocaleAvailable);
    // Checked before any mixing: a language without a model fails at once.
    if (!OnDeviceTranscription::isLocaleAvailable(locale.identifier))
        throw VelotrineError::transcriptionFailed(TranscriptLanguages::unavailableLanguageMessage(locale));

    TranscriptionAudio::RemovedAtExit mix;
    QString audio;
    if (chosen == TranscriptSource::timeline) {
        mix.path = TimelineSpeechMix::mixEditedTimelineAudio(project, packageURL, stop);
        audio = mix.path;
    } else if (const auto file = TranscriptSources::sourcePath(chosen, project, packageURL)) {
        audio = *file;
    } else {
        throw VelotrineError::transcriptionFailed(QStringLiteral("No audio is available for that source."));
    }
    QList<TranscriptCue> cues
        = OnDeviceTranscription::transcribeOnDevice(audio, locale, OnDeviceTranscription::makeOnDeviceRecognizer, stop);
    cues = CaptionSpeechAligner::align(cues, audio, openAudioSampleSource);
    cues = TranscriptTimelineMapping::mapCuesOntoTimeline(cues, chosen, project);
    return { cues, TranscriptSources::sourceLabel(chosen), locale.identifier };
}

} // namespace velotrine::ProjectTranscription
