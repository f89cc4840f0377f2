#include "Features/Editor/Captions/TranscriptionRun.h"

#include "App/AppState.h"
#include "App/UserErrorText.h"
#include "Core/Media/TranscriptTimelineMapping.h"
#include "Features/Editor/Actions/LateResultGuard.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Captions/TranscriptPanelTexts.h"
#include "Features/Editor/Captions/TranscriptSaving.h"
#include "Services/Transcription/TranscriptSources.h"
#include "Services/Transcription/TranscriptionAudio.h"
#include "Services/Transcription/TranscriptionServices.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace velotrine {

namespace {

const QString kPreparing = QStringLiteral("Preparing…");
const QString kMixing = QStringLiteral("Mixing edited timeline…");
const QString kTranscribing = QStringLiteral("Transcribing…");
const QString kTranscribingWithElevenLabs = QStringLiteral("Transcribing with ElevenLabs…");

// The panel and the application as a run may still reach them.
struct RunTargets {
    QPointer<AppState> app;
    QPointer<TranscriptCaptionsPanelModel> panel;

    void status(const QString& text) const
    {
        if (panel)
            panel->setRunStatus(text);
    }
    // Set at once, before the wait it announces, so a step that fails at once can never be
    // followed by its progress text.
    void progress(const QString& text) const
    {
        status(text);
        if (app)
            app->setProcessingMessage(text);
    }
    void finish() const
    {
        if (panel)
            panel->runFinished();
        if (app && app->processingMessage() && TranscriptionRun::isOwnProgressText(*app->processingMessage()))
            app->setProcessingMessage(std::nullopt);
    }
};

template <typename T> QCoro::Task<std::optional<T>> awaited(QFuture<T> future, QString& failure)
{
    try {
        co_return co_await future;
    } catch (const std::exception& error) {
        failure = userErrorText(error);
    } catch (...) {
        failure = QStringLiteral("Transcription failed.");
    }
    co_return std::nullopt;
}

QCoro::Task<> run(std::shared_ptr<TranscriptionServices> services, TranscriptionRun::Inputs inputs, RunTargets targets)
{
    using Engine = TranscriptEnginePreference;
    const QString key = inputs.apiKey.value_or(QString()).trimmed();
    QString failure;

    // 1. The engine and the permission.
    bool cloud = inputs.engine == Engine::elevenLabs;
    if (cloud && key.isEmpty()) {
        targets.status(QStringLiteral("Add your ElevenLabs API key in Settings → Voice & Captions."));
        targets.finish();
        co_return;
    }
    if (!cloud) {
        const auto authorization = co_await awaited(services->requestAuthorization(), failure);
        const bool granted = authorization == OnDeviceTranscription::Authorization::authorized;
        // With `auto` and a key the run goes on, still on this computer: only the
        // elevenLabs preference ever uploads.
        if (!granted && !(inputs.engine == Engine::automatic && !key.isEmpty())) {
            targets.status(QStringLiteral("Allow speech recognition for Zephyrcut in your system's privacy settings."));
            targets.finish();
            co_return;
        }
    }

    // 2. The audio.
    std::optional<TranscriptionAudio::RemovedAtExit> mixed; // the mix's file, removed at the end
    QString audio;
    if (inputs.source == TranscriptSource::timeline) {
        const auto file = co_await awaited(services->mixEditedTimelineAudio(inputs.project, inputs.package), failure);
        if (!file) {
            targets.status(failure);
            targets.finish();
            co_return;
        }
        mixed.emplace(*file);
        audio = *file;
    } else if (const auto file = TranscriptSources::sourcePath(inputs.source, inputs.project, inputs.package)) {
        audio = *file;
    } else {
        targets.status(QStringLiteral("No audio is available for that source."));
        targets.finish();
        co_return;
    }

    // 3. Recognition.
    std::optional<QList<TranscriptCue>> cues;
    if (cloud) {
        targets.progress(kTranscribingWithElevenLabs);
        cues = co_await awaited(services->transcribeWithElevenLabs(audio, inputs.locale, key), failure);
    } else {
        targets.progress(kTranscribing);
        cues = co_await awaited(services->transcribeOnDevice(audio, inputs.locale), failure);
    }
    if (!cues) {
        targets.status(failure);
        mixed.reset();
        targets.finish();
        co_return;
    }

    // 4–5. Word starts fitted to the sound, then timeline time.
    if (auto aligned = co_await awaited(services->align(*cues, audio), failure))
        cues = std::move(aligned);
    const QList<TranscriptCue> mapped
        = TranscriptTimelineMapping::mapCuesOntoTimeline(*cues, inputs.source, inputs.project);

    // 6. Save into the run's own package; record only on that project while it is open.
    const ProjectTranscript transcript { mapped, TranscriptSources::sourceLabel(inputs.source),
        inputs.locale.identifier };
    const TranscriptSaving::SaveOutcome saved
        = TranscriptSaving::save(transcript, inputs.package, inputs.project.timeline.duration().seconds);
    mixed.reset();
    if (saved.failure) {
        targets.status(*saved.failure);
        targets.finish();
        co_return;
    }
    const bool stillOpen = targets.app && LateResultGuard::isStillOpen(*targets.app, inputs.package, inputs.generation);
    if (stillOpen) {
        if (targets.panel)
            targets.panel->runSaved(transcript);
        TranscriptSaving::record(*targets.app, saved.relativePath, inputs.package, inputs.generation);
        // 7. The result.
        targets.status(TranscriptPanelTexts::linesResult(
            mapped.size(), inputs.source, TranscriptSources::timelineHasSpeechAudio(inputs.project)));
    }
    targets.finish();
}

} // namespace

TranscriptionRun::TranscriptionRun(std::shared_ptr<TranscriptionServices> services)
    : m_services(services ? std::move(services) : TranscriptionServices::makeSystem())
{
}

TranscriptionRun::~TranscriptionRun() = default;

void TranscriptionRun::start(AppState& app, Inputs inputs, QPointer<TranscriptCaptionsPanelModel> panel)
{
    // Detached: the coroutine frees itself when it ends.
    run(m_services, std::move(inputs), RunTargets { &app, std::move(panel) });
}

bool TranscriptionRun::isOwnProgressText(const QString& text)
{
    return text == kPreparing || text == kMixing || text == kTranscribing || text == kTranscribingWithElevenLabs;
}

QString TranscriptionRun::progressTextFor(TranscriptSource source)
{
    return source == TranscriptSource::timeline ? kMixing : kPreparing;
}

} // namespace velotrine
