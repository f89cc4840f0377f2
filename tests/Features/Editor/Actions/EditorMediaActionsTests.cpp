#include "Core/Commands/CommandStack.h"
#include "Core/Media/PackagePathClaims.h"
#include "Features/Editor/Actions/EditorMediaActions.h"
#include "Features/Editor/Actions/EditorVerbs.h"

#include "App/Services/DirectoryChangeWatcherAdapter.h"
#include "App/Services/ProjectMediaJanitorAdapter.h"
#include "App/Services/ProjectMediaServices.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Capture/AudioCaptureSource.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/GatedMediaProbe.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace velotrine::test {

namespace {

// Notes the videos it is asked to make proxies of, and makes none.
class ListingProxyGenerator final : public app::ProxyGenerator {
public:
    explicit ListingProxyGenerator(QStringList* asked)
        : m_asked(asked)
    {
    }
    QFuture<bool> ensureScreenProxy(const QString&, const QString&, int) override
    {
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<std::optional<QString>> ensureMediaProxy(const QString&, const QString& source, int) override
    {
        m_asked->append(source);
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }

private:
    QStringList* m_asked;
};

// A microphone that hands over its whole take, a quiet tone, the moment it starts: the take's
// length is the sound's, whatever the clock says.
class BurstMicrophone final : public AudioCaptureSource {
public:
    explicit BurstMicrophone(double seconds)
        : m_frames(qsizetype(seconds * 48000))
    {
    }
    AudioCaptureFormat format() const override { return { 48000, 1 }; }
    void start(SampleHandler onSamples, ErrorHandler) override
    {
        std::vector<float> buffer(480);
        for (qsizetype done = 0; done < m_frames; done += qsizetype(buffer.size())) {
            for (std::size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = 0.1f * float(std::sin(double(done + qsizetype(i)) * 0.05));
            onSamples(buffer.data(), std::min<qsizetype>(qsizetype(buffer.size()), m_frames - done), 0);
        }
    }
    void stop() override { }

private:
    qsizetype m_frames;
};

// A project with a portrait recording whose size and length are not yet known, and two images
// of known size; its file lies in the package so the probe can be asked.
struct MediaFixture {
    QUuid tall = QUuid::createUuid();
    QUuid imageA = QUuid::createUuid();
    QUuid imageB = QUuid::createUuid();
    std::shared_ptr<GatedMediaProbe> probe = std::make_shared<GatedMediaProbe>();
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    FakeEditorPlaybackHooks* hooks = nullptr;
    // No editor window: its previews would decode the stand-in file.
    std::unique_ptr<EditorController> controller;
    std::unique_ptr<EditorMediaActions> media;
    QStringList proxiesAsked;

    // What the fake microphone delivers at once when a take starts, in seconds of sound.
    double takeSeconds = 0.1;
    bool microphoneGranted = true;

    // The controller's own collaborators (the keys, the transport and the narration toggle)
    // probe with FFmpeg; `media` probes with the gated probe.
    explicit MediaFixture(std::function<void(AppState::Services&)> adjust = {})
    {
        harness.start([this, adjust](AppState::Services& services) {
            services.makeProxyGenerator = [this] { return std::make_shared<ListingProxyGenerator>(&proxiesAsked); };
            if (adjust)
                adjust(services);
        });
        VelotrineProject project = titledProject(QStringLiteral("Media"));
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        MediaReference video;
        video.id = tall;
        video.relativePath = QStringLiteral("Media/Imported/tall.mov");
        MediaReference a;
        a.id = imageA;
        a.relativePath = QStringLiteral("Media/Imported/a.png");
        a.width = 400;
        a.height = 400;
        a.duration = MediaTime(3);
        MediaReference b = a;
        b.id = imageB;
        b.relativePath = QStringLiteral("Media/Imported/b.png");
        project.media = { video, a, b };
        harness.openWith(QStringLiteral("Media.zephyrcut"), project);
        EditorController::Services services;
        auto fakeHooks = std::make_unique<FakeEditorPlaybackHooks>();
        hooks = fakeHooks.get();
        services.playbackHooks = std::move(fakeHooks);
        services.defaults = &defaults;
        services.openMicrophone = [this] { return std::make_unique<BurstMicrophone>(takeSeconds); };
        services.ensureMicrophone = [this] { return microphoneGranted; };
        controller = std::make_unique<EditorController>(*harness.state, std::move(services));
        const QString file
            = QDir(*harness.state->currentPackageURL()).filePath(QStringLiteral("Media/Imported/tall.mov"));
        QDir().mkpath(QFileInfo(file).path());
        writeFileBytes(file, "not really a movie");
        MediaAsset asset;
        asset.path = QFileInfo(file).canonicalFilePath();
        asset.durationSeconds = 4;
        MediaTrack track;
        track.kind = MediaTrackKind::video;
        track.durationSeconds = 4;
        track.naturalSize = QSize(1080, 1920);
        asset.tracks.push_back(track);
        probe->answers.add(asset);
        media = std::make_unique<EditorMediaActions>(*controller, probe);
    }

    AppState& app() { return *harness.state; }
    const EditorState& state() { return controller->state(); }
    QString package() { return *app().currentPackageURL(); }
    QStringList mediaPaths()
    {
        QStringList paths;
        for (const MediaReference& reference : app().currentProject()->media)
            paths.append(reference.relativePath);
        return paths;
    }
    // Files the user drops, outside the package.
    QString outsideImage(const QString& name, QSize size = QSize(64, 36))
    {
        const QString path = scratch.filePath(QStringLiteral("drop/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString outsideFile(const QString& name, const QByteArray& bytes = QByteArray(200, 'm'))
    {
        const QString path = scratch.filePath(QStringLiteral("drop/") + name);
        writeFileBytes(path, bytes);
        return path;
    }
    bool importDone() { return !state().isImportingMedia; }
    // The files below a package folder, relative to it.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(folder).relativeFilePath(it.next()));
        found.sort();
        return found;
    }
    QStringList steps()
    {
        QStringList names;
        for (const auto& command : app().commandStack().undoStack())
            names.append(command->name());
        return names;
    }
};

} // namespace

TEST(EditorMediaActions, aVideoOfUnknownSize_isProbedFirst_thenReshapesTheCanvas_thenIsPlaced_eachItsOwnStep)
{
    MediaFixture f;
    f.probe->open();
    f.media->placeMediaOnTimeline({ f.tall }, std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 3; })) << f.steps().join(u' ').toStdString();
    EXPECT_EQ(f.steps(),
        (QStringList {
            QStringLiteral("UpdateMediaMetadata"), QStringLiteral("SetCanvas"), QStringLiteral("AddClipsFromMedia") }));
    const VelotrineProject& project = *f.app().currentProject();
    EXPECT_EQ(project.canvas.width, 1080);
    EXPECT_EQ(project.canvas.height, 1920);
    ASSERT_EQ(project.timeline.clips.size(), 1);
    const TimelineClip& clip = project.timeline.clips.first();
    EXPECT_EQ(clip.track, TrackKind::screen);
    EXPECT_EQ(clip.layerIndex, 0);
    EXPECT_NEAR(clip.duration.seconds, 4, 1e-9);
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { clip.id });
    EXPECT_EQ(f.state().selection.focusedClipID(), clip.id);
    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
    EXPECT_EQ(f.app().currentProject()->canvas.height, 1920) << "the resize undoes on its own";
    f.app().undo();
    EXPECT_EQ(f.app().currentProject()->canvas.height, 1080);
}

TEST(EditorMediaActions, mediaPlacedTogether_lieEndToEnd_allSelected_andOneUndoRemovesThem)
{
    MediaFixture f;
    (*f.controller).setPlayhead(30);
    const double end = f.app().currentProject()->timeline.duration().seconds;
    f.media->placeMediaOnCanvas({ f.imageA, QUuid::createUuid(), f.imageB }, 0.25, 0.75);
    ASSERT_TRUE(waitUntil([&] { return !f.steps().isEmpty(); }));
    EXPECT_EQ(f.steps(), QStringList { QStringLiteral("AddClipsFromMedia") }) << "known sizes need no probe";
    const QList<TimelineClip>& clips = f.app().currentProject()->timeline.clips;
    ASSERT_EQ(clips.size(), 2);
    EXPECT_NEAR(clips[1].start.seconds, clips[0].start.seconds + clips[0].duration.seconds, 1e-9);
    for (const TimelineClip& clip : clips) {
        EXPECT_DOUBLE_EQ(clip.transform.x, 0.25);
        EXPECT_DOUBLE_EQ(clip.transform.y, 0.75);
    }
    EXPECT_EQ(f.state().selection.clipIDs().size(), 2);
    EXPECT_EQ(f.state().selection.focusedClipID(), clips[0].id);
    // The magnet holds the start at the timeline's end, and the playhead comes back inside
    // the new end.
    EXPECT_NEAR(clips[0].start.seconds, end, 1e-9);
    EXPECT_NEAR(f.state().playhead, end + 6 - 1.0 / 15, 1e-9);
    EXPECT_FALSE(f.hooks->reanchors.isEmpty());
    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
}

// The editor's own action carries the canvas point through: a point centres the layer there,
// none leaves it at the canvas centre.
TEST(EditorMediaActions, theEditorsPlacementAction_centresTheLayerAtTheCanvasPointGiven)
{
    struct Case {
        std::optional<double> x, y;
        double wantX, wantY;
    };
    const Case cases[] = { { 0.3, 0.65, 0.3, 0.65 }, { std::nullopt, std::nullopt, 0.5, 0.5 } };
    for (const Case& c : cases) {
        MediaFixture f;
        f.controller->verbs().media().placeMediaOnTimeline({ f.imageA }, std::nullopt, std::nullopt, 1.0, c.x, c.y);
        ASSERT_TRUE(waitUntil([&] { return !f.app().currentProject()->timeline.clips.isEmpty(); }));
        const TimelineClip& clip = f.app().currentProject()->timeline.clips.first();
        EXPECT_DOUBLE_EQ(clip.transform.x, c.wantX);
        EXPECT_DOUBLE_EQ(clip.transform.y, c.wantY);
        EXPECT_EQ(clip.mediaID, f.imageA);
    }
}

TEST(EditorMediaActions, threeFilesDroppedOnALane_lieEndToEnd_areSelected_andOneUndoTakesClipsAndMediaOut)
{
    MediaFixture f;
    const QStringList before = f.mediaPaths();
    const QStringList files = { f.outsideImage(QStringLiteral("one.png")), f.outsideImage(QStringLiteral("two.png")),
        f.outsideImage(QStringLiteral("three.png")) };
    f.media->importMediaFromFinder(files, true, TrackKind::overlays, 0, 2.0);
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));

    EXPECT_EQ(f.steps(), QStringList { QStringLiteral("ImportMedia") });
    const QList<TimelineClip>& clips = f.app().currentProject()->timeline.clips;
    ASSERT_EQ(clips.size(), 3);
    double end = clips[0].start.seconds;
    for (const TimelineClip& clip : clips) {
        EXPECT_EQ(clip.track, TrackKind::overlays);
        EXPECT_NEAR(clip.start.seconds, end, 1e-9);
        end = clip.start.seconds + clip.duration.seconds;
    }
    EXPECT_EQ(f.mediaPaths().size(), before.size() + 3);
    for (const QString& path : f.mediaPaths())
        EXPECT_TRUE(path.startsWith(u"Media/Imported/")) << path.toStdString();
    EXPECT_EQ(f.state().selection.clipIDs(), (QSet<QUuid> { clips[0].id, clips[1].id, clips[2].id }));
    EXPECT_EQ(f.state().selection.focusedClipID(), clips[0].id);

    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
    EXPECT_EQ(f.mediaPaths(), before);
}

TEST(EditorMediaActions, importsThatFailOrPlaceNothing_sayWhy_andChangeOnlyWhatThePartAllows)
{
    struct Case {
        const char* name;
        bool openProject;
        bool supported;
        bool place;
        QString message;
        int steps;
        bool opensMediaSection;
    };
    const Case cases[] = {
        { "no project", false, true, false, QStringLiteral("Open a project before importing media"), 0, false },
        { "one unsupported file", true, false, true,
            QStringLiteral("Edit could not be applied: No supported media files found"), 0, false },
        { "the bin's Import", true, true, false, QString(), 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaFixture f;
        if (!c.openProject) {
            await(f.app().deleteCurrentProject());
            ASSERT_FALSE(f.app().currentPackageURL());
        }
        f.controller->mutate([&](EditorState& s) {
            s.selection.selectClips({ f.tall });
            s.expandedPanel = EditorLeftPanel::project;
        });
        const QString file
            = c.supported ? f.outsideImage(QStringLiteral("still.png")) : f.outsideFile(QStringLiteral("notes.txt"));
        f.media->importMediaFromFinder({ file }, c.place, std::nullopt, std::nullopt, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
        if (c.openProject) {
            ASSERT_TRUE(waitUntil([&] {
                return !c.message.isEmpty() ? f.app().errorMessage().has_value() : f.steps().size() == c.steps;
            }));
        }
        EXPECT_EQ(f.app().errorMessage().value_or(QString()), c.message);
        EXPECT_EQ(f.steps().size(), c.steps);
        EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { f.tall }) << "the selection stays";
        EXPECT_EQ(f.state().expandedPanel,
            c.opensMediaSection ? std::optional(EditorLeftPanel::media) : std::optional(EditorLeftPanel::project));
        if (c.openProject) {
            EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
            EXPECT_EQ(f.filesBelow(QDir(f.package()).filePath(QStringLiteral("Media/Imported"))).size(), 1 + c.steps)
                << "only tall.mov and what was imported";
        }
    }
}

TEST(EditorMediaActions, proxiesAreAskedForTheImportedVideosInOrder_onlyWhenAutomaticProxiesAreOn)
{
    for (const bool automatic : { true, false }) {
        SCOPED_TRACE(automatic);
        MediaFixture f;
        f.probe->open();
        f.app().editorSettings().setAutoGenerateProxies(automatic);
        f.media->importMediaFromFinder(
            { f.outsideFile(QStringLiteral("a.mov")), f.outsideImage(QStringLiteral("b.png")),
                f.outsideFile(QStringLiteral("c.mp4")) },
            false, std::nullopt, std::nullopt, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
        ASSERT_EQ(f.steps(), QStringList { QStringLiteral("ImportMedia") });
        QStringList videos;
        for (const QString& path : f.mediaPaths())
            if (path.endsWith(u".mov") && !path.endsWith(u"tall.mov"))
                videos.append(path);
        for (const QString& path : f.mediaPaths())
            if (path.endsWith(u".mp4"))
                videos.append(path);
        ASSERT_EQ(videos.size(), 2);
        // The opening asks for the proxies of the project's own videos too; those are not counted.
        const auto importedAsked = [&] {
            QStringList asked;
            for (const QString& path : std::as_const(f.proxiesAsked))
                if (!path.endsWith(u"tall.mov"))
                    asked.append(path);
            return asked;
        };
        ASSERT_TRUE(waitUntil([&] { return !automatic || importedAsked().size() == 2; }));
        EXPECT_EQ(importedAsked(), automatic ? videos : QStringList {});
    }
}

TEST(EditorMediaActions, anImportWhoseCopiesEndAfterAnotherProjectOpened_changesNeitherProject_andLeavesNoCopies)
{
    MediaFixture f;
    const QString oldPackage = f.package();
    const auto mediaFiles = [&] {
        return f.filesBelow(QDir(oldPackage).filePath(QStringLiteral("Media")))
            + f.filesBelow(QDir(oldPackage).filePath(QStringLiteral("Audio")));
    };
    const QStringList oldFiles = mediaFiles();
    f.media->importMediaFromFinder(
        { f.outsideImage(QStringLiteral("first.png")), f.outsideFile(QStringLiteral("slow.mov")) }, true, std::nullopt,
        std::nullopt, std::nullopt);
    // The movie's measuring waits at the gate, with both files copied.
    ASSERT_TRUE(waitUntil([&] { return f.probe->someoneWaits(); }));
    EXPECT_EQ(mediaFiles().size(), oldFiles.size() + 2);
    f.harness.openWith(QStringLiteral("Other.zephyrcut"), titledProject(QStringLiteral("Other")));
    const VelotrineProject other = *f.app().currentProject();
    f.probe->open();
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(*f.app().currentProject(), other);
    EXPECT_TRUE(f.steps().isEmpty());
    EXPECT_EQ(mediaFiles(), oldFiles);
    EXPECT_TRUE(f.harness.readPackage(oldPackage).timeline.clips.isEmpty());
}

TEST(EditorMediaActions, overlappingImports_keepTheBusyFlagUntilTheLastEnds)
{
    MediaFixture f;
    f.media->importMediaFromFinder(
        { f.outsideFile(QStringLiteral("slow.mov")) }, false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return f.probe->someoneWaits(); }));
    EXPECT_TRUE(f.state().isImportingMedia);
    f.media->importMediaFromFinder(
        { f.outsideImage(QStringLiteral("quick.png")) }, false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 1; }));
    EXPECT_TRUE(f.state().isImportingMedia) << "the slow one still runs";
    f.probe->open();
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(f.steps().size(), 2);
}

TEST(EditorMediaActions, theWatcherLeavesAnImportsCopiesAlone_soOneUndoRestoresTheMediaList)
{
    auto janitorProbe = std::make_shared<FakeMediaProbe>();
    MediaFixture f([janitorProbe](AppState::Services& services) {
        services.janitor = std::make_shared<ProjectMediaJanitorAdapter>(janitorProbe);
        services.mediaWatcher = std::make_shared<DirectoryChangeWatcherAdapter>();
    });
    ASSERT_EQ(f.app().packageWatchURL(), f.app().currentPackageURL());
    const QString package = f.package();
    f.media->importMediaFromFinder(
        { f.outsideFile(QStringLiteral("slow.mov")) }, false, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return f.probe->someoneWaits(); }));
    // Another file appears beside the copy; once the watcher has registered it, it has seen
    // the copy too.
    QImage sentinel(32, 32, QImage::Format_RGB32);
    sentinel.fill(Qt::yellow);
    ASSERT_TRUE(sentinel.save(QDir(package).filePath(QStringLiteral("Media/Imported/sentinel.png"))));
    ASSERT_TRUE(waitUntil([&] { return f.mediaPaths().contains(QStringLiteral("Media/Imported/sentinel.png")); }));
    const QStringList before = f.mediaPaths();
    EXPECT_EQ(before.filter(QStringLiteral("slow")), QStringList {}) << "the claimed copy is not registered";
    f.probe->open();
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    ASSERT_EQ(f.mediaPaths().filter(QStringLiteral("slow")).size(), 1);
    f.app().undo();
    EXPECT_EQ(f.mediaPaths(), before);
}

TEST(EditorMediaActions, aTakeBecomesAVoiceoverClipWhereItBegan_andASecondTakeOverItGoesALayerUp)
{
    MediaFixture f;
    f.takeSeconds = 5.3;
    PlayheadClock& clock = f.controller->session().clock();
    const auto take = [&] {
        clock.park(8);
        f.controller->setPlayhead(8);
        f.controller->verbs().voiceover().toggleVoiceoverRecord();
        EXPECT_TRUE(f.controller->voiceoverRecorder().isRecording());
        const qsizetype before = f.app().currentProject()->timeline.clips.size();
        f.controller->verbs().voiceover().toggleVoiceoverRecord();
        EXPECT_FALSE(f.controller->voiceoverRecorder().isRecording());
        EXPECT_TRUE(waitUntil([&] { return f.app().currentProject()->timeline.clips.size() == before + 1; }));
        return f.app().currentProject()->timeline.clips.last();
    };
    const QStringList mediaBefore = f.mediaPaths();
    const TimelineClip first = take();
    EXPECT_EQ(first.label, QStringLiteral("Voiceover"));
    EXPECT_EQ(first.kind, ClipKind::microphoneAudio);
    EXPECT_EQ(first.track, TrackKind::microphone);
    EXPECT_EQ(first.layerIndex, 0);
    EXPECT_DOUBLE_EQ(first.start.seconds, 8);
    EXPECT_NEAR(first.duration.seconds, 5.3, 0.05);
    EXPECT_NEAR(f.state().playhead, 13.3, 0.05);
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { first.id });
    const QStringList added = f.mediaPaths().filter(QStringLiteral("voiceover-"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Audio/Generated/voiceover-[0-9A-F-]{36}\\.m4a$"))
                    .match(added.first())
                    .hasMatch())
        << added.first().toStdString();
    const MediaReference& media = f.app().currentProject()->media.at(f.mediaPaths().indexOf(added.first()));
    EXPECT_EQ(media.id, first.mediaID);
    EXPECT_EQ(media.duration, first.duration);

    const TimelineClip second = take();
    EXPECT_EQ(second.layerIndex, 1) << "over the first take";
    f.app().undo();
    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
    EXPECT_EQ(f.mediaPaths(), mediaBefore);
}

TEST(EditorMediaActions, playOrPauseDuringATake_endsAndPlacesIt)
{
    MediaFixture f;
    f.controller->verbs().voiceover().toggleVoiceoverRecord();
    ASSERT_TRUE(f.controller->voiceoverRecorder().isRecording());
    f.controller->runAction(EditorActionID::togglePlayback, { EditorActionTrigger::Source::key });
    ASSERT_TRUE(waitUntil([&] { return !f.app().currentProject()->timeline.clips.isEmpty(); }));
    EXPECT_FALSE(f.controller->voiceoverRecorder().isRecording());
    EXPECT_FALSE(f.state().isPlaying);
    EXPECT_NEAR(f.app().currentProject()->timeline.clips.first().duration.seconds, 0.2, 1e-9)
        << "a take shorter than 0.2 s is placed 0.2 s long";
}

TEST(EditorMediaActions, aTakeThatCannotMoveIn_isKeptAndSaidSo_andAnotherProjectEndsARunningTake)
{
    MediaFixture f;
    const QString package = f.package();
    writeFileBytes(QDir(package).filePath(QStringLiteral("Audio/Generated")), "in the way");
    f.controller->verbs().voiceover().toggleVoiceoverRecord();
    ASSERT_TRUE(f.controller->voiceoverRecorder().isRecording());
    f.controller->verbs().voiceover().toggleVoiceoverRecord();
    const QString message = f.app().errorMessage().value_or(QString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Recording failed: "))) << message.toStdString();
    const QRegularExpressionMatch kept = QRegularExpression(QStringLiteral("kept at (.+\\.m4a)\\.$")).match(message);
    ASSERT_TRUE(kept.hasMatch()) << message.toStdString();
    EXPECT_TRUE(QFileInfo(kept.captured(1)).isFile()) << "the recording is still on disk";
    QFile::remove(kept.captured(1));
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());

    QFile::remove(QDir(package).filePath(QStringLiteral("Audio/Generated")));
    f.controller->verbs().voiceover().toggleVoiceoverRecord();
    ASSERT_TRUE(f.controller->voiceoverRecorder().isRecording());
    f.harness.openWith(QStringLiteral("Other.zephyrcut"), titledProject(QStringLiteral("Other")));
    EXPECT_FALSE(f.controller->voiceoverRecorder().isRecording());
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
    EXPECT_TRUE(QDir(QDir(package).filePath(QStringLiteral("Audio/Generated"))).entryList(QDir::Files).isEmpty());
}

namespace {

// A 2 s video of the package, Media/Imported/Talk.mov, with the sound asked for, and video
// clips of it; registered as one step.
struct TalkVideo {
    MediaReference media;
    QString file;
    QList<TimelineClip> clips;
};

TalkVideo addTalkVideo(MediaFixture& f, TestPatternAudio audio, const QList<double>& clipStarts,
    const std::optional<QUuid>& group = std::nullopt)
{
    TalkVideo talk;
    talk.file = QDir(f.package()).filePath(QStringLiteral("Media/Imported/Talk.mov"));
    TestPatternOptions options;
    options.durationSeconds = 2;
    options.size = QSize(64, 48);
    options.audio = audio;
    writeTestPattern(talk.file, options);
    talk.media.id = QUuid::createUuid();
    talk.media.relativePath = QStringLiteral("Media/Imported/Talk.mov");
    talk.media.duration = MediaTime(2);
    talk.media.width = 64;
    talk.media.height = 48;
    for (const double start : clipStarts) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::broll;
        clip.track = TrackKind::broll;
        clip.mediaID = talk.media.id;
        clip.start = MediaTime(start);
        clip.duration = MediaTime(3);
        clip.sourceIn = MediaTime(3);
        clip.sourceOut = MediaTime(9);
        clip.speed = 2;
        clip.isReversed = true;
        clip.parentID = group;
        talk.clips.append(clip);
    }
    QList<TimelineClip> added = talk.clips;
    if (group) {
        // A compound around the clips, 10 s to 40 s.
        TimelineClip compound;
        compound.id = *group;
        compound.kind = ClipKind::group;
        compound.track = TrackKind::overlays;
        compound.start = MediaTime(10);
        compound.duration = MediaTime(30);
        compound.sourceOut = MediaTime(30);
        added.prepend(compound);
    }
    EXPECT_TRUE(f.app().perform(
        std::make_shared<ImportMediaCommand>(f.package(), QList<MediaReference> { talk.media }, added)));
    return talk;
}

QList<TimelineClip> musicClips(MediaFixture& f)
{
    QList<TimelineClip> music;
    for (const TimelineClip& clip : f.app().currentProject()->timeline.clips)
        if (clip.track == TrackKind::music)
            music.append(clip);
    return music;
}

const TimelineClip* clipWithID(MediaFixture& f, const QUuid& id)
{
    for (const TimelineClip& clip : f.app().currentProject()->timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

} // namespace

TEST(EditorMediaActions, anAlignedExtraction_takesTheClipsTiming_mutesIt_andUndoesInTwoSteps)
{
    MediaFixture f;
    f.probe->open();
    const TalkVideo talk = addTalkVideo(f, TestPatternAudio::aac, { 12 });
    // The written file reads as 0.04 s long: the entry takes the video's length instead.
    MediaAsset tiny;
    tiny.path = QFileInfo(f.package()).canonicalFilePath() + QStringLiteral("/Audio/Generated/Talk_audio.m4a");
    tiny.durationSeconds = 0.04;
    f.probe->answers.add(tiny);
    const QStringList mediaBefore = f.mediaPaths();
    const QStringList stepsBefore = f.steps();

    f.media->extractAudioFromVideo(talk.media, talk.file, true, talk.clips.first());
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_FALSE(f.app().errorMessage()) << f.app().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(f.steps().mid(stepsBefore.size()),
        (QStringList { QStringLiteral("RegisterExtractedAudio"), QStringLiteral("MuteClips") }));
    EXPECT_TRUE(QFileInfo(tiny.path).isFile());

    const QList<TimelineClip> music = musicClips(f);
    ASSERT_EQ(music.size(), 1);
    const TimelineClip& aligned = talk.clips.first();
    EXPECT_EQ(music[0].start, aligned.start);
    EXPECT_EQ(music[0].duration, aligned.duration);
    EXPECT_EQ(music[0].sourceIn, aligned.sourceIn);
    EXPECT_EQ(music[0].sourceOut, aligned.sourceOut);
    EXPECT_EQ(music[0].speed, 2);
    EXPECT_TRUE(music[0].isReversed);
    EXPECT_EQ(music[0].volume, 1);
    EXPECT_TRUE(music[0].changesPitch);
    EXPECT_FALSE(music[0].isMuted);
    EXPECT_TRUE(clipWithID(f, aligned.id)->isMuted);
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { music[0].id });
    EXPECT_EQ(f.state().selection.focusedClipID(), music[0].id);
    const qsizetype entry = f.mediaPaths().indexOf(QStringLiteral("Audio/Generated/Talk_audio.m4a"));
    ASSERT_GE(entry, 0);
    const MediaReference& audio = f.app().currentProject()->media.at(entry);
    EXPECT_EQ(music[0].mediaID, audio.id);
    EXPECT_EQ(audio.duration, MediaTime(2)) << "the video's duration";
    EXPECT_EQ(f.state().mediaPreviewFocusID, audio.id);

    f.app().undo();
    EXPECT_FALSE(clipWithID(f, aligned.id)->isMuted);
    EXPECT_EQ(musicClips(f).size(), 1);
    f.app().undo();
    EXPECT_TRUE(musicClips(f).isEmpty());
    // The registration sorts the list by path, and its undo keeps that order.
    QStringList restored = f.mediaPaths();
    QStringList expected = mediaBefore;
    restored.sort();
    expected.sort();
    EXPECT_EQ(restored, expected);
}

TEST(EditorMediaActions, extractingTwice_keepsOneEntry_addsAClipEachTime_andSelectsTheClipItPlaced)
{
    MediaFixture f;
    f.probe->open();
    // The first extraction lines up with the later clip, so its music clip starts last.
    const TalkVideo talk = addTalkVideo(f, TestPatternAudio::pcm, { 30, 12 });
    f.media->extractAudioFromVideo(talk.media, talk.file, true, talk.clips[0]);
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    ASSERT_EQ(musicClips(f).size(), 1);
    const QUuid audioID = *musicClips(f).first().mediaID;
    f.media->extractAudioFromVideo(talk.media, talk.file, true, talk.clips[1]);
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    const QList<TimelineClip> music = musicClips(f);
    ASSERT_EQ(music.size(), 2);
    EXPECT_EQ(f.mediaPaths().count(QStringLiteral("Audio/Generated/Talk_audio.m4a")), 1);
    for (const TimelineClip& clip : music)
        EXPECT_EQ(clip.mediaID, audioID);
    const auto at12 = std::find_if(
        music.cbegin(), music.cend(), [](const TimelineClip& clip) { return clip.start == MediaTime(12); });
    ASSERT_NE(at12, music.cend());
    EXPECT_EQ(f.state().selection.clipIDs(), QSet<QUuid> { at12->id })
        << "the clip just placed, not the latest-starting";
}

TEST(EditorMediaActions, insideAnOpenCompound_theExtractedClipIsItsChild)
{
    MediaFixture f;
    f.probe->open();
    const QUuid group = QUuid::createUuid();
    const TalkVideo talk = addTalkVideo(f, TestPatternAudio::aac, { 12 }, group);
    ASSERT_NE(clipWithID(f, group), nullptr);
    f.controller->mutate([&](EditorState& s) { s.compoundEditStack = { group }; });
    ASSERT_EQ(f.state().editingCompoundID(), group);
    f.media->extractAudioFromVideo(talk.media, talk.file, true, talk.clips.first());
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    const QList<TimelineClip> music = musicClips(f);
    ASSERT_EQ(music.size(), 1);
    EXPECT_EQ(music[0].parentID, group);
    EXPECT_EQ(music[0].start, talk.clips.first().start);
}

TEST(EditorMediaActions, aRegistrationThatFails_mutesNothing)
{
    MediaFixture f;
    f.probe->open();
    const TalkVideo talk = addTalkVideo(f, TestPatternAudio::aac, { 12 });
    // An older extraction whose file cannot go to the trash: the trash is a file.
    MediaReference legacy;
    legacy.id = QUuid::createUuid();
    legacy.relativePath = QStringLiteral("Audio/Generated/Talk_audio_2.m4a");
    writeFileBytes(QDir(f.package()).filePath(legacy.relativePath), QByteArray(200, 'a'));
    ASSERT_TRUE(f.app().perform(
        std::make_shared<ImportMediaCommand>(f.package(), QList<MediaReference> { legacy }, QList<TimelineClip> {})));
    writeFileBytes(QDir(f.package()).filePath(QStringLiteral("Media/.trash")), "in the way");
    const QStringList stepsBefore = f.steps();
    f.media->extractAudioFromVideo(talk.media, talk.file, true, talk.clips.first());
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(f.steps(), stepsBefore);
    EXPECT_TRUE(f.app().errorMessage());
    EXPECT_FALSE(clipWithID(f, talk.clips.first().id)->isMuted);
}

TEST(EditorMediaActions, extractionMessages_andACraftedPathReadsNothingOutsideThePackage)
{
    MediaFixture f;
    const TalkVideo silent = addTalkVideo(f, TestPatternAudio::none, { 12 });
    MediaReference crafted = silent.media;
    crafted.id = QUuid::createUuid();
    crafted.relativePath = QStringLiteral("../Outside/Talk.mov");
    QDir(f.package()).mkpath(QStringLiteral("../Outside"));
    writeTestPattern(QDir(f.package()).filePath(QStringLiteral("../Outside/Talk.mov")), [] {
        TestPatternOptions options;
        options.durationSeconds = 1;
        options.size = QSize(64, 48);
        options.audio = TestPatternAudio::aac;
        return options;
    }());
    struct Case {
        const char* name;
        std::function<void()> act;
        QString message;
    };
    const Case cases[] = {
        { "no sound", [&] { f.controller->verbs().clips().extractAudioFromVideo(silent.media, true, TimelineClip {}); },
            QStringLiteral(
                "Audio extraction failed: Edit could not be applied: This video has no embedded audio track.") },
        { "crafted path", [&] { f.controller->verbs().clips().extractAudioFromVideo(crafted, true, TimelineClip {}); },
            QStringLiteral("Source video file is missing.") },
        { "nothing selected", [&] { f.controller->verbs().clips().extractAudioFromSelectedVideo(true); },
            QStringLiteral("Select a video clip to extract audio.") },
    };
    const QStringList stepsBefore = f.steps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.app().setErrorMessage(std::nullopt);
        f.controller->clearTimelineSelection();
        c.act();
        ASSERT_TRUE(waitUntil([&] { return f.importDone() && f.app().errorMessage(); }));
        EXPECT_EQ(f.app().errorMessage().value_or(QString()), c.message);
        EXPECT_EQ(f.steps(), stepsBefore);
        EXPECT_FALSE(QFileInfo::exists(QDir(f.package()).filePath(QStringLiteral("Audio/Generated/Talk_audio.m4a"))));
    }
}

TEST(EditorMediaActions, anExtractionThatEndsAfterAnotherProjectOpened_changesNeither_andLeavesNoFile)
{
    MediaFixture f;
    const TalkVideo talk = addTalkVideo(f, TestPatternAudio::aac, { 12 });
    const QString package = f.package();
    const QString written = QDir(package).filePath(QStringLiteral("Audio/Generated/Talk_audio.m4a"));
    f.media->extractAudioFromVideo(talk.media, talk.file, true, talk.clips.first());
    // The written file's length is read at the gate.
    ASSERT_TRUE(waitUntil([&] { return f.probe->someoneWaits(); }));
    EXPECT_TRUE(QFileInfo(written).isFile());
    f.harness.openWith(QStringLiteral("Other.zephyrcut"), titledProject(QStringLiteral("Other")));
    const VelotrineProject other = *f.app().currentProject();
    f.probe->open();
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(*f.app().currentProject(), other);
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_FALSE(f.app().mediaPathClaims()->isClaimed(package, QStringLiteral("Audio/Generated/Talk_audio.m4a")));
}

} // namespace velotrine::test
