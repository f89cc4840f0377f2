#pragma once

#include "Core/Media/SpeechLocale.h"
#include "Core/Models/TranscriptCue.h"
#include "Core/Models/VelotrineProject.h"
#include "Services/Transcription/OnDeviceTranscription.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace velotrine {

// The waiting steps of one transcription as the transcript panel's run awaits them: the
// permission, the edited-timeline mix, either recogniser and the fitting of word starts to
// the sound. Every future finishes on the main thread and carries the step's error. The
// quick checks (the installed speech models) answer at once and never load a model. Tests
// give fakes whose futures they release one at a time. Main thread.
class TranscriptionServices {
public:
    virtual ~TranscriptionServices() = default;

    virtual QFuture<OnDeviceTranscription::Authorization> requestAuthorization() = 0;
    // The mix's temporary file; the caller removes it.
    virtual QFuture<QString> mixEditedTimelineAudio(const VelotrineProject& project, const QString& packageURL) = 0;
    virtual QFuture<QList<TranscriptCue>> transcribeOnDevice(const QString& path, const SpeechLocale& locale) = 0;
    // Sends the audio to the speech service with the trimmed key.
    virtual QFuture<QList<TranscriptCue>> transcribeWithElevenLabs(
        const QString& path, const SpeechLocale& locale, const QString& apiKey)
        = 0;
    // The cues with their word starts moved to the sound of `path`, off the main thread.
    virtual QFuture<QList<TranscriptCue>> align(const QList<TranscriptCue>& cues, const QString& path) = 0;

    // The on-device recogniser's locales and whether a model for one is installed.
    virtual QStringList supportedLocales() const = 0;
    virtual bool isLocaleAvailable(const QString& identifier) const = 0;

    // This computer's: pocketsphinx, the timeline mix, the speech service at its address.
    static std::shared_ptr<TranscriptionServices> makeSystem();
};

} // namespace velotrine
