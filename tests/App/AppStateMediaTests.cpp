#include "App/Services/ProjectMediaJanitorAdapter.h"
#include "App/Services/ProjectMediaServices.h"
#include "Core/Commands/TrimClipCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/MediaProbe.h"

#include "AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Support/TestSupport.h"

#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>

namespace velotrine::test {

namespace {

class FakeProxies : public app::ProxyGenerator {
public:
    QStringList* screenCalls;
    QStringList* mediaCalls;
    std::shared_ptr<QPromise<bool>> heldScreen; // set: the screen proxy waits for it
    FakeProxies(QStringList* screen, QStringList* media, std::shared_ptr<QPromise<bool>> held)
        : screenCalls(screen)
        , mediaCalls(media)
        , heldScreen(std::move(held))
    {
    }
    QFuture<bool> ensureScreenProxy(const QString&, const QString& source, int) override
    {
        screenCalls->append(source);
        if (heldScreen)
            return heldScreen->future();
        return QtFuture::makeReadyFuture(true);
    }
    QFuture<std::optional<QString>> ensureMediaProxy(const QString&, const QString& source, int) override
    {
        mediaCalls->append(source);
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
};

// Registers each unlisted file of Media/Imported; a held scan finishes when released.
class FakeJanitor : public app::ProjectMediaJanitor {
public:
    bool hold = false;
    int scans = 0;

    QFuture<ReconcileResult> reconcile(VelotrineProject project, const QString& package) override
    {
        ++scans;
        ReconcileResult result { project };
        const QStringList files = QDir(QDir(package).filePath(QStringLiteral("Media/Imported"))).entryList(QDir::Files);
        for (const QString& file : files) {
            const QString relative = QStringLiteral("Media/Imported/") + file;
            if (std::none_of(project.media.cbegin(), project.media.cend(),
                    [&](const MediaReference& media) { return media.relativePath == relative; })) {
                MediaReference media;
                media.id = QUuid::createUuid();
                media.relativePath = relative;
                result.project.media.append(media);
                result.added.append(media);
                result.didChange = true;
            }
        }
        auto promise = std::make_shared<QPromise<ReconcileResult>>();
        promise->start();
        auto finish = [promise, result] {
            promise->addResult(result);
            promise->finish();
        };
        if (hold)
            held = finish;
        else
            finish();
        return promise->future();
    }
    std::function<void()> held;
};

// Probes every file as a 2-second movie once the test opens the gate, so a scan can be held
// while it probes a new file.
class GatedProbe : public MediaProbe {
public:
    MediaAsset probe(const QString&) const override
    {
        m_entered.release();
        m_gate.acquire();
        MediaAsset asset;
        asset.durationSeconds = 2;
        return asset;
    }
    bool waitUntilEntered() const { return m_entered.tryAcquire(1, 5000); }
    void open() const { m_gate.release(1000); }

private:
    mutable QSemaphore m_entered;
    mutable QSemaphore m_gate;
};

class FakeWatcher : public app::DirectoryChangeWatcher {
public:
    QStringList paths;
    bool running = false;
    std::function<void()> onChange;
    void start(const QStringList& watched, double) override
    {
        paths = watched;
        running = true;
        for (const QString& path : watched)
            EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    }
    void stop() override { running = false; }
    void setOnChange(std::function<void()> action) override { onChange = std::move(action); }
};

struct MediaFixture {
    AppStateHarness harness;
    QStringList screenCalls;
    QStringList mediaCalls;
    std::shared_ptr<FakeJanitor> janitor = std::make_shared<FakeJanitor>();
    std::shared_ptr<FakeWatcher> watcher = std::make_shared<FakeWatcher>();
    std::shared_ptr<QPromise<bool>> heldScreen;

    explicit MediaFixture(bool autoProxy = true, std::shared_ptr<app::ProjectMediaJanitor> realJanitor = {})
    {
        harness.start([this, realJanitor](AppState::Services& services) {
            services.janitor = realJanitor ? realJanitor : janitor;
            services.mediaWatcher = watcher;
            services.makeProxyGenerator
                = [this] { return std::make_shared<FakeProxies>(&screenCalls, &mediaCalls, heldScreen); };
        });
        harness.state->editorSettings().setAutoGenerateProxies(autoProxy);
        automations = std::make_unique<QSignalSpy>(harness.state.get(), &AppState::postOpenAutomationFinished);
    }
    AppState& state() { return *harness.state; }
    // Opens the project and waits until the work after the opening is over, or has reached a
    // held screen proxy.
    AppState& open(const VelotrineProject& project)
    {
        const qsizetype finished = automations->count();
        AppState& opened = harness.openWith(QStringLiteral("Media.zephyrcut"), project);
        EXPECT_TRUE(waitUntil([&] { return heldScreen ? !screenCalls.isEmpty() : automations->count() > finished; }));
        return opened;
    }
    // Whether the work after `openings` openings in all has ended.
    bool waitForAutomations(qsizetype openings)
    {
        return waitUntil([&] { return automations->count() >= openings; });
    }

    std::unique_ptr<QSignalSpy> automations;
};

MediaReference mediaAt(const char* path)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = QString::fromLatin1(path);
    return media;
}

VelotrineProject recordedProject(bool withClicks)
{
    VelotrineProject project = titledProject(QStringLiteral("Recorded"));
    TimelineClip screen = numberedScreenClip(1, 0, 20);
    project.media = { mediaAt("Media/screen.mov") };
    screen.mediaID = project.media.first().id;
    project.timeline.clips = { screen };
    project.interactions.captureWidth = 1920;
    project.interactions.captureHeight = 1080;
    if (withClicks) {
        for (const double time : { 2.0, 8.0, 14.0 }) {
            InteractionEvent click;
            click.id = QUuid::createUuid();
            click.time = MediaTime(time);
            click.kind = InteractionEventKind::click;
            click.x = 0.3;
            click.y = 0.6;
            project.interactions.events.append(click);
        }
    }
    return project;
}

} // namespace

TEST(AppStateMedia, proxies_forTheScreenAndEachOtherVideoOnce_neverForPathsOutsideThePackage)
{
    MediaFixture fixture;
    VelotrineProject project = recordedProject(false);
    project.media.first().relativePath = QStringLiteral("Media/capture.mov");
    project.media += { mediaAt("Media/Imported/a.mov"), mediaAt("Media/Imported/a.mov"), mediaAt("Audio/voice.m4a"),
        mediaAt("../../outside.mov"), mediaAt("/etc/passwd") };
    const std::uint64_t revision = fixture.state().previewRevision();
    fixture.open(project);
    EXPECT_EQ(fixture.screenCalls, QStringList { "Media/capture.mov" });
    EXPECT_EQ(fixture.mediaCalls, QStringList { "Media/Imported/a.mov" });
    EXPECT_EQ(fixture.state().previewRevision(), revision + 2);
    EXPECT_FALSE(fixture.state().processingMessage().has_value());
}

TEST(AppStateMedia, proxies_offOrOnlyTheScreen)
{
    MediaFixture off(false);
    const std::uint64_t revision = off.state().previewRevision();
    off.open(recordedProject(false));
    EXPECT_TRUE(off.screenCalls.isEmpty());
    EXPECT_EQ(off.state().previewRevision(), revision);

    MediaFixture fallback;
    VelotrineProject noScreen = recordedProject(false);
    noScreen.media.clear();
    fallback.open(noScreen);
    EXPECT_EQ(fallback.screenCalls, QStringList { "Media/screen.mov" });
    EXPECT_TRUE(fallback.mediaCalls.isEmpty());
}

TEST(AppStateMedia, firstSmartZooms_onceAndUndoable)
{
    // Recorded clicks and no zoom blocks: generated as one undoable command.
    MediaFixture fixture;
    AppState& state = fixture.open(recordedProject(true));
    // The processing flag clears once the write after the generated zooms is done.
    ASSERT_TRUE(waitUntil(
        [&] { return state.currentProject()->smartZoom.autoGeneratedOnce && !state.isProcessingSmartZoom(); }));
    EXPECT_FALSE(state.currentProject()->timeline.zooms.isEmpty());
    ASSERT_EQ(state.commandStack().undoStack().size(), 1);
    EXPECT_EQ(state.commandStack().undoStack().first()->name(), QStringLiteral("GenerateSmartZoom"));
    EXPECT_FALSE(state.isProcessingSmartZoom());
    EXPECT_TRUE(fixture.harness.readPackage(*state.currentPackageURL()).smartZoom.autoGeneratedOnce);
    state.undo();
    EXPECT_TRUE(state.currentProject()->timeline.zooms.isEmpty());
    EXPECT_TRUE(state.currentProject()->smartZoom.autoGeneratedOnce);

    // Zoom blocks already placed: only the flag, saved, no message.
    MediaFixture placed;
    VelotrineProject withZooms = recordedProject(true);
    withZooms.timeline.zooms = { zoomBlock(1, 1, 3) };
    AppState& placedState = placed.open(withZooms);
    ASSERT_TRUE(waitUntil(
        [&] { return placed.harness.readPackage(*placedState.currentPackageURL()).smartZoom.autoGeneratedOnce; }));
    EXPECT_EQ(placedState.currentProject()->timeline.zooms.size(), 1);
    EXPECT_TRUE(placedState.commandStack().undoStack().isEmpty());

    // No recorded events: nothing, the flag stays false.
    MediaFixture quiet;
    AppState& quietState = quiet.open(recordedProject(false));
    EXPECT_FALSE(quietState.currentProject()->smartZoom.autoGeneratedOnce);
    EXPECT_TRUE(quietState.currentProject()->timeline.zooms.isEmpty());
}

TEST(AppStateMedia, openingAnotherProjectDuringTheScreenProxy_leavesTheSecondUntouched)
{
    MediaFixture fixture;
    fixture.heldScreen = std::make_shared<QPromise<bool>>();
    fixture.heldScreen->start();
    AppState& state = fixture.open(recordedProject(true));
    ASSERT_EQ(fixture.screenCalls.size(), 1);
    const std::shared_ptr<QPromise<bool>> firstProxy = fixture.heldScreen;
    fixture.heldScreen.reset(); // the second opening's proxy finishes at once
    VelotrineProject second = recordedProject(false);
    second.metadata.title = QStringLiteral("Second");
    const QString path = fixture.harness.writePackage(QStringLiteral("Second.zephyrcut"), second);
    await(state.openProject(path));
    ASSERT_TRUE(fixture.waitForAutomations(1)) << "the second opening's own work";
    // The second opening's own follow-ups may end in a save whose written date comes later:
    // the project is compared as saved.
    await(state.saveCurrent());
    const VelotrineProject opened = *state.currentProject();
    // The first opening's proxy finishes now; its automation must not touch the second.
    firstProxy->addResult(true);
    firstProxy->finish();
    ASSERT_TRUE(fixture.waitForAutomations(2)) << "the first opening's work, ended at its proxy";
    EXPECT_EQ(state.currentProject()->metadata.title, QStringLiteral("Second"));
    EXPECT_TRUE(state.currentProject()->timeline.zooms.isEmpty());
    EXPECT_TRUE(state.commandStack().undoStack().isEmpty());
    EXPECT_EQ(*state.currentProject(), opened);
}

// The package's real reconcile, held while it probes a file that appeared: what the user
// does meanwhile (a trim through the history, a freeze frame) stays, the new file is added,
// and only the freeze file nothing lists goes to the trash.
TEST(AppStateMedia, reconciliation_keepsEditsMadeDuringTheScan_andTheirFreezeFrames)
{
    auto probe = std::make_shared<GatedProbe>();
    MediaFixture fixture(false, std::make_shared<ProjectMediaJanitorAdapter>(probe));
    AppState& state = fixture.open(recordedProject(false));
    const QString package = *state.currentPackageURL();
    const QDir folder(package);
    writeFileBytes(folder.filePath(QStringLiteral("Media/Imported/new.mov")), QByteArray(128, 'x'));
    writeFileBytes(folder.filePath(QStringLiteral("Media/Freeze/used.png")), "x");
    writeFileBytes(folder.filePath(QStringLiteral("Media/Freeze/stale.png")), "x");
    const std::uint64_t epoch = state.mediaLibraryEpoch();
    QCoro::Task<> scan = state.reconcileProjectMediaFromDisk();
    ASSERT_TRUE(probe->waitUntilEntered());

    VelotrineProject edited = *state.currentProject();
    MediaReference freeze = mediaAt("Media/Freeze/used.png");
    TimelineClip still = timelineClip(7, TrackKind::screen, 20, 2, 0, ClipKind::freezeFrame);
    still.mediaID = freeze.id;
    edited.media.append(freeze);
    edited.timeline.clips.append(still);
    state.setProjectOutsideHistory(edited);
    ASSERT_TRUE(state.perform(std::make_shared<TrimClipCommand>(clipId(1), MediaTime(0), MediaTime(12), false)));
    probe->open();
    await(std::move(scan));

    const VelotrineProject& live = *state.currentProject();
    EXPECT_DOUBLE_EQ(clipNamed(live.timeline.clips, 1).duration.seconds, 12);
    EXPECT_EQ(clipNamed(live.timeline.clips, 7).mediaID, freeze.id);
    QStringList paths;
    for (const MediaReference& media : live.media)
        paths.append(media.relativePath);
    EXPECT_EQ(paths, QStringList({ "Media/Freeze/used.png", "Media/Imported/new.mov", "Media/screen.mov" }));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Media/Freeze/used.png"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Media/Freeze/stale.png"))));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Media/.trash/stale.png"))));
    EXPECT_EQ(state.mediaLibraryEpoch(), epoch + 1);
    // The history still matches the project: the trim undoes to its old length.
    state.undo();
    EXPECT_DOUBLE_EQ(clipNamed(state.currentProject()->timeline.clips, 1).duration.seconds, 20);

    // A scan that finds nothing stores nothing.
    ASSERT_TRUE(waitUntil([&] { return !state.isAutosavePending(); }));
    const std::uint64_t settled = state.mediaLibraryEpoch();
    await(state.reconcileProjectMediaFromDisk());
    EXPECT_EQ(state.mediaLibraryEpoch(), settled);
    EXPECT_FALSE(state.isAutosavePending());
}

TEST(AppStateMedia, watcher_followsTheOpenPackage)
{
    MediaFixture fixture;
    VelotrineProject project = recordedProject(false);
    const QString path = fixture.harness.writePackage(QStringLiteral("Watched.zephyrcut"), project);
    ASSERT_FALSE(QFileInfo::exists(QDir(path).filePath(QStringLiteral("Audio"))));
    await(fixture.state().openProject(path));
    EXPECT_TRUE(fixture.watcher->running);
    EXPECT_TRUE(QFileInfo(QDir(path).filePath(QStringLiteral("Audio"))).isDir());
    EXPECT_EQ(fixture.watcher->paths.size(), 2);
    await(fixture.state().deleteCurrentProject());
    EXPECT_FALSE(fixture.watcher->running);
    EXPECT_FALSE(fixture.state().packageWatchURL().has_value());
}

} // namespace velotrine::test
