#pragma once

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppStateTestHarness.h"
#include "Core/Media/TranscriptStore.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Captions/TranscriptionRun.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorShellFakes.h"
#include "Services/Transcription/TranscriptionServices.h"

#include "../../../Services/Transcription/TranscriptionTestSupport.h"

#include <QDir>
#include <QPromise>

namespace velotrine::test {

// The panel's services with every waiting step held until the test releases it; each call
// is recorded by name.
class HeldTranscriptionServices final : public TranscriptionServices {
public:
    template <typename T> struct Held {
        std::shared_ptr<QPromise<T>> promise;
        QFuture<T> take()
        {
            promise = std::make_shared<QPromise<T>>();
            promise->start();
            return promise->future();
        }
        bool waiting() const { return promise && !promise->future().isFinished(); }
        void release(T value)
        {
            promise->addResult(std::move(value));
            promise->finish();
        }
        void fail(const QString& message)
        {
            promise->setException(std::make_exception_ptr(VelotrineError::transcriptionFailed(message)));
            promise->finish();
        }
    };

    QStringList calls;
    OnDeviceTranscription::Authorization authorization = OnDeviceTranscription::Authorization::authorized;
    // A recogniser that fails before it ever waits.
    std::optional<QString> failAtOnce;
    bool modelInstalled = true;
    Held<QString> mix;
    Held<QList<TranscriptCue>> recognition;

    QFuture<OnDeviceTranscription::Authorization> requestAuthorization() override
    {
        calls.append(QStringLiteral("authorization"));
        return QtFuture::makeReadyFuture(authorization);
    }
    QFuture<QString> mixEditedTimelineAudio(const VelotrineProject&, const QString&) override
    {
        calls.append(QStringLiteral("mix"));
        return mix.take();
    }
    QFuture<QList<TranscriptCue>> transcribeOnDevice(const QString& path, const SpeechLocale& locale) override
    {
        calls.append(QStringLiteral("onDevice ") + locale.identifier);
        heardPath = path;
        return recognize();
    }
    QFuture<QList<TranscriptCue>> transcribeWithElevenLabs(
        const QString& path, const SpeechLocale& locale, const QString& key) override
    {
        calls.append(QStringLiteral("cloud ") + locale.identifier + u' ' + key);
        heardPath = path;
        return recognize();
    }
    QFuture<QList<TranscriptCue>> align(const QList<TranscriptCue>& cues, const QString&) override
    {
        calls.append(QStringLiteral("align"));
        // makeReadyFuture would take the list as a list of results.
        QPromise<QList<TranscriptCue>> ready;
        ready.start();
        ready.addResult(cues);
        ready.finish();
        return ready.future();
    }
    QStringList supportedLocales() const override { return { QStringLiteral("en_US") }; }
    bool isLocaleAvailable(const QString& identifier) const override
    {
        return modelInstalled && identifier == u"en_US";
    }

    QString heardPath;

private:
    QFuture<QList<TranscriptCue>> recognize()
    {
        QFuture<QList<TranscriptCue>> future = recognition.take();
        if (failAtOnce)
            recognition.fail(*failAtOnce);
        return future;
    }
};

inline TranscriptCue makeCue(double start, double end, const QString& text)
{
    TranscriptCue cue;
    cue.id = QUuid::createUuid();
    cue.start = start;
    cue.end = end;
    cue.text = text;
    return cue;
}

inline TimelineClip captionClip(double start, double duration, const QString& text, std::int64_t layer = 0)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::captions;
    clip.kind = ClipKind::caption;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.layerIndex = layer;
    clip.textStyle = TextClipStyle::subtitleDefault(text);
    clip.label = text;
    return clip;
}

// A project with a microphone clip (0–6 s) over Audio/microphone.m4a, opened in an editor
// with recorded actions, and a panel model over held services. The temporary folder is a
// private one, so a test sees every file a run leaves there.
class CaptionsPanelFixture {
public:
    static constexpr const char* kPackage = "Talk.zephyrcut";

    explicit CaptionsPanelFixture(std::function<void(VelotrineProject&)> adjust = {})
    {
        project = titledProject(QStringLiteral("Talk"));
        MediaReference mic;
        mic.id = QUuid::createUuid();
        mic.relativePath = QStringLiteral("Audio/microphone.m4a");
        project.media.append(mic);
        TimelineClip clip;
        clip.id = micClip;
        clip.track = TrackKind::microphone;
        clip.kind = ClipKind::microphoneAudio;
        clip.duration = MediaTime(6);
        clip.mediaID = mic.id;
        project.timeline.clips.append(clip);
        if (adjust)
            adjust(project);
        const QString path = harness.writePackage(kPackage, project);
        writeFileBytes(QDir(path).filePath(QStringLiteral("Audio/microphone.m4a")), "x");
        harness.openWith(kPackage, project);
        makeEditor();
    }
    ~CaptionsPanelFixture()
    {
        model.reset();
        controller.reset();
    }

    void makeEditor()
    {
        EditorController::Services services;
        services.playbackHooks = std::make_unique<FakeEditorPlaybackHooks>();
        services.defaults = &defaults;
        services.transcription = held;
        controller = std::make_unique<EditorController>(app(), std::move(services));
        makeModel();
    }
    void makeModel()
    {
        model.reset();
        model = std::make_unique<TranscriptCaptionsPanelModel>(app(), *controller, controller->transcriptionRun());
        statuses.clear();
        QObject::connect(model.get(), &TranscriptCaptionsPanelModel::stateChanged, model.get(), [this] {
            const QString now = model->status().value_or(QString());
            if (statuses.isEmpty() || statuses.last() != now)
                statuses.append(now);
        });
        if (!bannerWatched) {
            bannerWatched = true;
            QObject::connect(&app(), &AppState::processingMessageChanged, &app(),
                [this] { banners.append(app().processingMessage().value_or(QString())); });
        }
    }

    AppState& app() { return *harness.state; }
    QString package() const { return harness.packageURL(kPackage); }
    const VelotrineProject& current() { return *app().currentProject(); }
    QStringList undoNames()
    {
        QStringList names;
        for (const auto& command : app().commandStack().undoStack())
            names.append(command->name());
        return names;
    }
    // A temporary mix file, as the real mix writes it.
    QString writeMixFile()
    {
        const QString path = QDir(temporary.path())
                                 .filePath(QStringLiteral("velotrine-timeline-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".wav");
        writeFileBytes(path, "RIFF");
        return path;
    }
    void saveTranscript(const ProjectTranscript& transcript)
    {
        const QString relative = TranscriptStore::save(transcript, package(), 3600);
        ASSERT_TRUE(model->persist(transcript) == std::nullopt);
        ASSERT_EQ(current().transcriptRelativePath, relative);
    }

    PrivateTemporaryFolder temporary;
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    QUuid micClip = QUuid::createUuid();
    VelotrineProject project;
    // Every status text and banner text in turn ("" for none).
    QStringList statuses;
    QStringList banners;
    bool bannerWatched = false;
    std::shared_ptr<HeldTranscriptionServices> held = std::make_shared<HeldTranscriptionServices>();
    std::unique_ptr<EditorController> controller;
    std::unique_ptr<TranscriptCaptionsPanelModel> model;
};

} // namespace velotrine::test
