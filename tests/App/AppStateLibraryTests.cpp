#include "AppStateTestHarness.h"
#include "FrameCachesAcrossOpens.h"

#include "Core/Commands/AddZoomCommand.h"
#include "Core/Utilities/SystemError.h"

#include "Core/Commands/CommandTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QPromise>
#include <QTimer>

namespace velotrine::test {

namespace {

VelotrineProject editableProject(const QString& title, int modified = 1000)
{
    VelotrineProject project = titledProject(title, modified);
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    return project;
}

std::shared_ptr<EditorCommand> addZoomAt(double start)
{
    return std::make_shared<AddZoomCommand>(zoomBlock(int(start * 10), start, start + 1));
}

QStringList rowTitles(const AppState& state)
{
    QStringList titles;
    for (const ProjectSummary& row : state.projects())
        titles.append(row.title);
    return titles;
}

QString fileNameOf(const std::optional<QString>& path) { return path ? QFileInfo(*path).fileName() : QString(); }

// Removing a file marked immutable fails even for root.
class ImmutableFile {
public:
    explicit ImmutableFile(QString path)
        : m_path(std::move(path))
    {
        writeFileBytes(m_path, "x");
        m_active = QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), m_path }) == 0;
    }
    ~ImmutableFile()
    {
        if (m_active)
            QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), m_path });
    }
    bool active() const { return m_active; }

private:
    QString m_path;
    bool m_active = false;
};

// Covers that cannot be made, as for a project with nothing to draw.
class CoverlessCovers : public FakeCoverService {
public:
    QFuture<QString> ensureCover(const QString&, const VelotrineProject&, double) override
    {
        ++ensureCalls;
        QPromise<QString> promise;
        promise.start();
        promise.setException(std::make_exception_ptr(SystemError(
            QString::fromLatin1(SystemError::generalDomain), 0, QStringLiteral("No media available for cover"))));
        promise.finish();
        return promise.future();
    }
};

} // namespace

TEST(AppStateLibrary, lists_packagesByExtension_newestFirst_skippingHiddenAndResourceForks)
{
    AppStateHarness harness;
    harness.writePackage(QStringLiteral("A.zephyrcut"), titledProject(QStringLiteral("A"), 3000));
    harness.writePackage(QStringLiteral("B.velotrine"), titledProject(QStringLiteral("B"), 1000));
    harness.writePackage(QStringLiteral("C.ZEPHYRCUT"), titledProject(QStringLiteral("C"), 2000));
    harness.writePackage(QStringLiteral("._A.zephyrcut"), titledProject(QStringLiteral("fork")));
    harness.writePackage(QStringLiteral(".hidden.zephyrcut"), titledProject(QStringLiteral("hidden")));
    writeFileBytes(harness.packageURL(QStringLiteral("notes.txt")), "notes");
    // Hidden files and links inside a package do not count towards its size.
    writeFileBytes(harness.packageURL(QStringLiteral("A.zephyrcut/Media/clip.bin")), QByteArray(1000, 'x'));
    writeFileBytes(harness.packageURL(QStringLiteral("A.zephyrcut/.cache")), QByteArray(5000, 'x'));
    QFile::link(harness.packageURL(QStringLiteral("A.zephyrcut/Media/clip.bin")),
        harness.packageURL(QStringLiteral("A.zephyrcut/link.bin")));

    AppState& state = harness.start();
    EXPECT_EQ(rowTitles(state), (QStringList { "A", "C", "B" }));
    EXPECT_TRUE(state.libraryLoadFailures().isEmpty());
    const qint64 projectBytes = QFileInfo(harness.packageURL(QStringLiteral("A.zephyrcut/project.json"))).size();
    const qint64 coverBytes = QFileInfo(harness.packageURL(QStringLiteral("A.zephyrcut/Thumbnails/cover.jpg"))).size();
    ASSERT_FALSE(state.projects().isEmpty());
    // The row was counted before the background cover was written.
    EXPECT_TRUE(state.projects().first().byteCount == projectBytes + 1000
        || state.projects().first().byteCount == projectBytes + 1000 + coverBytes);
    // Every package without a cover got one in the background, and the rows say so.
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(
            state.projects().cbegin(), state.projects().cend(), [](const ProjectSummary& row) { return row.hasCover; });
    }));
}

// Refreshes asked for while a listing runs (the library view and its page appear together,
// the folder is chosen again) make one more listing after it, never one beside it, and each
// ends once a listing begun after it was asked for has published.
TEST(AppStateLibrary, refreshesRequestedDuringARefresh_runAsOneMoreListingAfterIt)
{
    AppStateHarness harness;
    int listings = 0;
    AppState& state = harness.start(
        [&](AppState::Services& services) { services.setProjectsDisplayPath = [&](const QString&) { ++listings; }; });
    const int before = listings;
    harness.writePackage(QStringLiteral("A.zephyrcut"), titledProject(QStringLiteral("A"), 1000));
    QCoro::Task<> first = state.refreshLibrary();
    harness.writePackage(QStringLiteral("B.zephyrcut"), titledProject(QStringLiteral("B"), 2000));
    QCoro::Task<> second = state.refreshLibrary();
    QCoro::Task<> third = state.refreshLibrary();
    await(std::move(second));
    EXPECT_EQ(listings, before + 2);
    EXPECT_EQ(rowTitles(state), (QStringList { "B", "A" }));
    await(std::move(first));
    await(std::move(third));
    EXPECT_EQ(listings, before + 2);
    await(state.refreshLibrary());
    EXPECT_EQ(listings, before + 3) << "a request after the listings ended lists again";

    // The state going away with a listing and a waiting request ends both quietly.
    QCoro::Task<> running = state.refreshLibrary();
    QCoro::Task<> waiting = state.refreshLibrary();
    harness.state.reset();
    await(std::move(waiting));
    await(std::move(running));
}

TEST(AppStateLibrary, unreadablePackages_areListedAsFailures_andCannotBeOpened)
{
    AppStateHarness harness;
    QJsonObject newer = titledProject(QStringLiteral("Newer")).toJson();
    newer[QStringLiteral("schemaVersion")] = 3;
    const QString newerPath = harness.packageURL(QStringLiteral("Newer.zephyrcut"));
    writeFileBytes(newerPath + QStringLiteral("/project.json"), QJsonDocument(newer).toJson());
    writeFileBytes(harness.packageURL(QStringLiteral("Broken.zephyrcut/project.json")), "{ not json");

    AppState& state = harness.start();
    EXPECT_TRUE(state.projects().isEmpty());
    QHash<QString, QString> reasons;
    for (const LibraryLoadFailure& failure : state.libraryLoadFailures())
        reasons.insert(failure.name, failure.reason);
    EXPECT_EQ(reasons.size(), 2);
    const QString newerText
        = QStringLiteral("Project could not be opened: This project requires a newer Zephyrcut (schema 3).");
    EXPECT_EQ(reasons.value(QStringLiteral("Newer.zephyrcut")), newerText);
    EXPECT_EQ(reasons.value(QStringLiteral("Broken.zephyrcut")),
        QStringLiteral("Project could not be opened: Project file is not valid JSON."));

    await(state.openProject(newerPath));
    EXPECT_EQ(state.errorMessage(), newerText);
    EXPECT_FALSE(state.currentProject().has_value());
    EXPECT_EQ(state.route(), AppRoute::library);
}

TEST(AppStateLibrary, createBlankProject_namesPackagesFromTitles)
{
    struct Row {
        const char* title;
        const char* package;
    };
    const Row rows[] = {
        { "My/Demo: Intro", "My-Demo- Intro.zephyrcut" },
        { "My/Demo: Intro", "My-Demo- Intro 2.zephyrcut" },
        { "   ", "Untitled Project.zephyrcut" },
        { ".hidden", "hidden.zephyrcut" },
    };
    AppStateHarness harness;
    AppState& state = harness.start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        await(state.createBlankProject({ QString::fromUtf8(row.title), 1280, 720, 10 }));
        EXPECT_EQ(fileNameOf(state.currentPackageURL()), QString::fromUtf8(row.package));
        ASSERT_TRUE(state.currentProject().has_value());
        EXPECT_EQ(state.currentProject()->metadata.title, QString::fromUtf8(row.title));
        EXPECT_EQ(state.route(), AppRoute::editor);
    }
    EXPECT_EQ(state.projects().size(), 4); // the hidden-looking title is listed too
}

TEST(AppStateLibrary, renameProject_movesThePackageToItsTitle)
{
    struct Row {
        const char* package;
        const char* title;
        const char* expectedPackage;
        const char* expectedTitle;
    };
    const Row rows[] = {
        { "Demo.zephyrcut", "Demo", "Demo.zephyrcut", "Demo" }, // already named so: stays
        { "Demo 2.zephyrcut", "Demo", "Demo 3.zephyrcut", "Demo" }, // its own name counts as taken
        { "Keep.zephyrcut", "  \n ", "Keep.zephyrcut", "Old" }, // blanks do nothing
        { "Slash.zephyrcut", "/", "-.zephyrcut", "/" },
        { "Dots.zephyrcut", "...", "Untitled.zephyrcut", "..." },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.package);
        AppStateHarness harness;
        harness.writePackage(QStringLiteral("Demo.zephyrcut"), titledProject(QStringLiteral("Demo")));
        const QString path = harness.writePackage(QString::fromUtf8(row.package), titledProject(QStringLiteral("Old")));
        AppState& state = harness.start();
        await(state.renameProject(path, QString::fromUtf8(row.title)));
        const QString moved = harness.packageURL(QString::fromUtf8(row.expectedPackage));
        ASSERT_TRUE(QFileInfo(moved).isDir());
        EXPECT_EQ(harness.readPackage(moved).metadata.title, QString::fromUtf8(row.expectedTitle));
        EXPECT_FALSE(state.errorMessage().has_value());
    }
}

TEST(AppStateLibrary, renamingTheOpenProject_keepsItsUnsavedEdit)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Draft.zephyrcut"), editableProject(QStringLiteral("Draft")));
    ASSERT_TRUE(state.perform(addZoomAt(2)));
    ASSERT_TRUE(state.isAutosavePending());
    await(state.renameProject(*state.currentPackageURL(), QStringLiteral("Final")));

    const QString moved = harness.packageURL(QStringLiteral("Final.zephyrcut"));
    EXPECT_EQ(state.currentPackageURL(), moved);
    EXPECT_FALSE(QFileInfo::exists(harness.packageURL(QStringLiteral("Draft.zephyrcut"))));
    EXPECT_EQ(state.currentProject()->metadata.title, QStringLiteral("Final"));
    EXPECT_EQ(state.currentProject()->timeline.zooms.size(), 1);
    const VelotrineProject written = harness.readPackage(moved);
    EXPECT_EQ(written.metadata.title, QStringLiteral("Final"));
    EXPECT_EQ(written.timeline.zooms.size(), 1);
    EXPECT_EQ(rowTitles(state), QStringList { "Final" });
}

// The promise of 0.8 s is the timer's: precise timers never fire early, so its type and
// interval are checked instead of the wall clock.
TEST(AppStateLibrary, autosave_writesOnce_0_8sAfterTheLastOfABurst)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Burst.zephyrcut"), editableProject(QStringLiteral("Burst")));
    await(state.saveCurrent());
    const std::uint64_t writes = harness.store->writeCount();
    QTimer* timer = state.findChild<QTimer*>(QStringLiteral("velotrine-autosave"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 800);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->isSingleShot());
    ASSERT_TRUE(state.perform(addZoomAt(1)));
    EXPECT_TRUE(timer->isActive());
    // Stopped in between, so the second edit is seen to start the delay again.
    timer->stop();
    ASSERT_TRUE(state.perform(addZoomAt(4)));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(harness.store->writeCount(), writes); // the first edit's save was replaced
    ASSERT_TRUE(waitUntil([&] { return harness.store->writeCount() > writes; }, 30000));
    EXPECT_FALSE(timer->isActive()) << "no second save is pending";
    QApplication::processEvents();
    EXPECT_EQ(harness.store->writeCount(), writes + 1);
    EXPECT_EQ(harness.readPackage(*state.currentPackageURL()).timeline.zooms.size(), 2);
}

TEST(AppStateLibrary, savingAnEdit_movesTheRowToTheTop_andAdoptsTheWrittenDate)
{
    AppStateHarness harness;
    harness.writePackage(QStringLiteral("New.zephyrcut"), titledProject(QStringLiteral("New"), 5000));
    AppState& state = harness.openWith(QStringLiteral("Old.zephyrcut"), editableProject(QStringLiteral("Old"), 10));
    await(state.refreshLibrary());
    ASSERT_EQ(rowTitles(state), (QStringList { "New", "Old" }));
    ASSERT_TRUE(state.perform(addZoomAt(1)));
    await(state.saveCurrent());
    EXPECT_EQ(rowTitles(state), (QStringList { "Old", "New" }));
    EXPECT_EQ(state.currentProject()->metadata.modifiedAt, state.projects().first().modifiedAt);
    EXPECT_EQ(harness.readPackage(*state.currentPackageURL()).metadata.modifiedAt,
        state.currentProject()->metadata.modifiedAt);
}

TEST(AppStateLibrary, openingWithoutAnEdit_keepsTheDateAndTheOrder_anEditThenComesFirst)
{
    AppStateHarness harness;
    harness.writePackage(QStringLiteral("New.zephyrcut"), titledProject(QStringLiteral("New"), 5000));
    AppState& state = harness.openWith(QStringLiteral("Old.zephyrcut"), editableProject(QStringLiteral("Old"), 10));
    const QString package = *state.currentPackageURL();
    const QDateTime loaded = QDateTime::fromSecsSinceEpoch(10, Qt::UTC);
    // The autosave that opening starts, then back to the library and quitting.
    const std::uint64_t writes = harness.store->writeCount();
    ASSERT_TRUE(waitUntil([&] { return harness.store->writeCount() > writes; }, 30000));
    ASSERT_TRUE(QCoro::waitFor(state.trySaveCurrent()));
    await(state.saveCurrent());
    await(state.refreshLibrary());
    EXPECT_EQ(rowTitles(state), (QStringList { "New", "Old" }));
    EXPECT_EQ(harness.readPackage(package).metadata.modifiedAt, loaded);
    EXPECT_EQ(state.currentProject()->metadata.modifiedAt, loaded);

    ASSERT_TRUE(state.perform(addZoomAt(1)));
    await(state.saveCurrent());
    EXPECT_EQ(rowTitles(state), (QStringList { "Old", "New" }));
    EXPECT_GT(harness.readPackage(package).metadata.modifiedAt, loaded);
    // Written once, the edit is what is on disk: the next save keeps its date.
    const QDateTime edited = harness.readPackage(package).metadata.modifiedAt;
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentSecsSinceEpoch() > edited.toSecsSinceEpoch(); }, 5000));
    await(state.saveCurrent());
    EXPECT_EQ(harness.readPackage(package).metadata.modifiedAt, edited);
}

TEST(AppStateLibrary, savesInFlight_neverReplaceALaterEditOrAnotherProject)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("A.zephyrcut"), editableProject(QStringLiteral("A")));
    const QString pathA = *state.currentPackageURL();

    // An edit made while the save runs stays, and its own autosave writes it.
    QCoro::Task<> save = state.saveCurrent();
    ASSERT_TRUE(state.perform(addZoomAt(2)));
    await(std::move(save));
    EXPECT_EQ(state.currentProject()->timeline.zooms.size(), 1);
    ASSERT_TRUE(state.isAutosavePending());
    ASSERT_TRUE(waitUntil([&] { return !state.isAutosavePending(); }));
    ASSERT_TRUE(waitUntil([&] { return harness.readPackage(pathA).timeline.zooms.size() == 1; }));

    // A's save finishing after B opened leaves B as it was loaded.
    const QString pathB = harness.writePackage(QStringLiteral("B.zephyrcut"), editableProject(QStringLiteral("B")));
    QCoro::Task<> saveA = state.saveCurrent();
    await(state.openProject(pathB));
    await(std::move(saveA));
    EXPECT_EQ(state.currentPackageURL(), pathB);
    EXPECT_EQ(state.currentProject()->metadata.title, QStringLiteral("B"));
    EXPECT_TRUE(state.currentProject()->timeline.zooms.isEmpty());
}

TEST(AppStateLibrary, switchingProjects_writesThePendingEdit_andForgetsTheHistory)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("A.zephyrcut"), editableProject(QStringLiteral("A")));
    const QString pathA = *state.currentPackageURL();
    const QString pathB = harness.writePackage(QStringLiteral("B.zephyrcut"), editableProject(QStringLiteral("B")));
    ASSERT_TRUE(state.perform(addZoomAt(3)));
    await(state.openProject(pathB));
    EXPECT_EQ(harness.readPackage(pathA).timeline.zooms.size(), 1);
    EXPECT_FALSE(state.commandStack().canUndo());
    const VelotrineProject openedB = *state.currentProject();
    state.undo();
    EXPECT_EQ(state.currentProject()->timeline, openedB.timeline);

    // Creating a project does the same.
    ASSERT_TRUE(state.perform(addZoomAt(5)));
    await(state.createBlankProject({ QStringLiteral("C"), 640, 360, 5 }));
    EXPECT_EQ(harness.readPackage(pathB).timeline.zooms.size(), 1);
    EXPECT_FALSE(state.commandStack().canUndo());
}

// Opening another project reads its files afresh but keeps the texts drawn before.
TEST(AppStateLibrary, openingAProject_readsFilesAfresh_andKeepsTheTextsDrawnBefore)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("A.zephyrcut"), editableProject(QStringLiteral("A")));
    const FrameCachesAcrossOpens caches(*state.currentPackageURL());
    await(state.openProject(harness.writePackage(QStringLiteral("B.zephyrcut"), editableProject(QStringLiteral("B")))));
    ASSERT_EQ(state.currentProject()->metadata.title, QStringLiteral("B"));
    caches.expectFilesReadAgainAndTextsKept();
}

TEST(AppStateLibrary, savingAfterThePackageWasRemoved_writesNothing_andSaysSo)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Gone.zephyrcut"), editableProject(QStringLiteral("Gone")));
    ASSERT_TRUE(state.perform(addZoomAt(1)));
    const std::uint64_t writes = harness.store->writeCount();
    ASSERT_TRUE(QDir(*state.currentPackageURL()).removeRecursively());
    await(state.saveCurrent());
    EXPECT_EQ(harness.store->writeCount(), writes);
    ASSERT_TRUE(state.errorMessage().has_value());
    EXPECT_TRUE(state.errorMessage()->contains(*state.currentPackageURL()));
    EXPECT_EQ(state.saveFailurePackage(), state.currentPackageURL());
    EXPECT_FALSE(QFileInfo::exists(*state.currentPackageURL()));
}

TEST(AppStateLibrary, deletingTheOpenProject_returnsToTheLibrary_evenWhenRemovalFails)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Stuck.zephyrcut"), editableProject(QStringLiteral("Stuck")));
    ImmutableFile stuck(harness.packageURL(QStringLiteral("Stuck.zephyrcut/Media/locked.bin")));
    if (!stuck.active())
        VELOTRINE_SKIP_WITHOUT("chattr is not available here");
    ASSERT_TRUE(state.perform(addZoomAt(1)));
    await(state.deleteCurrentProject());
    EXPECT_FALSE(state.currentProject().has_value());
    EXPECT_FALSE(state.currentPackageURL().has_value());
    EXPECT_EQ(state.route(), AppRoute::library);
    EXPECT_FALSE(state.isAutosavePending());
    EXPECT_TRUE(state.errorMessage().has_value());
}

TEST(AppStateLibrary, deleteProject_removesLinksAsLinks_andAGonePackageOnlyRefreshes)
{
    AppStateHarness harness;
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("Real.zephyrcut"));
    QDir().mkpath(target);
    ProjectPackageStore::writeProjectAtomically(titledProject(QStringLiteral("Linked")), target);
    const QString link = harness.packageURL(QStringLiteral("Linked.zephyrcut"));
    ASSERT_TRUE(QFile::link(target, link));
    harness.writePackage(QStringLiteral("Other.zephyrcut"), titledProject(QStringLiteral("Other")));
    AppState& state = harness.start();
    ASSERT_EQ(state.projects().size(), 2);

    await(state.deleteProject(link));
    EXPECT_FALSE(QFileInfo(link).exists() || QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(QStringLiteral("project.json"))));
    EXPECT_EQ(rowTitles(state), QStringList { "Other" });

    await(state.deleteProject(harness.packageURL(QStringLiteral("Never.zephyrcut"))));
    EXPECT_FALSE(state.errorMessage().has_value());
    EXPECT_EQ(rowTitles(state), QStringList { "Other" });
}

TEST(AppStateLibrary, aCoverFinishingAfterItsPackageWasDeleted_bringsNothingBack)
{
    AppStateHarness harness;
    harness.covers->holdJobs = true;
    const QString path = harness.writePackage(QStringLiteral("Late.zephyrcut"), titledProject(QStringLiteral("Late")));
    LogCapture log;
    AppState& state = harness.start();
    ASSERT_GE(harness.covers->ensureCalls, 1);
    await(state.deleteProject(path));
    harness.covers->releaseHeldJobs();
    // The state has taken the late cover's end once it says so.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Cover failed for Late.zephyrcut")); }));
    await(state.refreshLibrary());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(state.projects().isEmpty());
    EXPECT_TRUE(state.libraryLoadFailures().isEmpty());
}

TEST(AppStateLibrary, aProjectWithNothingToDraw_isTriedForACoverOnceUntilItChanges)
{
    AppStateHarness harness;
    auto covers = std::make_shared<CoverlessCovers>();
    harness.writePackage(QStringLiteral("Empty.zephyrcut"), titledProject(QStringLiteral("Empty"), 1000));
    LogCapture log;
    AppState& state = harness.start([&](AppState::Services& services) { services.covers = covers; });
    for (int refresh = 0; refresh < 3; ++refresh)
        await(state.refreshLibrary());
    EXPECT_EQ(covers->ensureCalls, 1) << "no retry at every refresh";
    EXPECT_TRUE(log.contains(QStringLiteral("Cover failed for Empty.zephyrcut: No media available for cover")));
    EXPECT_FALSE(log.contains(QStringLiteral("Export failed")));
    ASSERT_EQ(state.projects().size(), 1);
    EXPECT_FALSE(state.projects().first().hasCover);

    // Changed, it may have something to draw now.
    harness.writePackage(QStringLiteral("Empty.zephyrcut"), titledProject(QStringLiteral("Empty"), 2000));
    await(state.refreshLibrary());
    EXPECT_EQ(covers->ensureCalls, 2);
}

} // namespace velotrine::test
