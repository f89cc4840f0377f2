#include "Core/Persistence/ProjectPackageStore.h"

#include "Core/Utilities/SystemError.h"
#include "PersistenceTestSupport.h"
#include "Support/FullDisk.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace velotrine {
namespace {

using namespace test;

const QStringList kLayout { QStringLiteral("Assets"), QStringLiteral("Audio"), QStringLiteral("Cache"),
    QStringLiteral("Media"), QStringLiteral("Proxies"), QStringLiteral("Thumbnails"), QStringLiteral("project.json") };

class ProjectPackageStoreTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return m_folder.filePath(relative); }

    QTemporaryDir m_folder;
    ProjectPackageStore m_store;
};

TEST_F(ProjectPackageStoreTest, createPackage_makesExactlyTheLayoutWithMissingParents)
{
    const VelotrineProject project = sampleProject();
    const QString package = path(QStringLiteral("not/yet/there/Demo.zephyrcut"));
    EXPECT_EQ(awaitResult(m_store.createPackage(package, project)), package);

    EXPECT_EQ(entryNames(package), kLayout);
    for (const QString& folder : ProjectPackageStore::packageFolders())
        EXPECT_TRUE(entryNames(QDir(package).filePath(folder)).isEmpty()) << folder.toStdString();
    const QByteArray written = readBytes(QDir(package).filePath(QStringLiteral("project.json")));
    EXPECT_EQ(written, project.toDocumentData());
    EXPECT_EQ(VelotrineProject::fromDocumentData(written), withWholeSecondDates(project));
}

// A package whose project cannot be written (a full disk) is not left behind as an empty
// folder for the library to list as a failure.
TEST_F(ProjectPackageStoreTest, createPackage_onAFullDiskLeavesNoFolderBehind)
{
    const QString package = path(QStringLiteral("Full.zephyrcut"));
    {
        const test::ScopedDiskFreeBytes full(0);
        try {
            awaitResult(m_store.createPackage(package, sampleProject()));
            ADD_FAILURE() << "the package was made";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(awaitResult(m_store.createPackage(package, sampleProject())), package) << "with room it is made";
}

TEST_F(ProjectPackageStoreTest, createPackage_neverRemovesWhatExists)
{
    // Another project's package, a stray file and a fresh name.
    const QString taken = path(QStringLiteral("Demo.zephyrcut"));
    writeBytes(QDir(taken).filePath(QStringLiteral("project.json")), "{\"keep\":1}");
    writeSizedFile(QDir(taken).filePath(QStringLiteral("Media/screen.mov")), 100);
    writeBytes(path(QStringLiteral("Demo 2.zephyrcut")), "a file, not a package");

    const QString made = awaitResult(m_store.createPackage(taken, sampleProject()));

    EXPECT_EQ(made, path(QStringLiteral("Demo 3.zephyrcut")));
    EXPECT_EQ(entryNames(made), kLayout);
    EXPECT_EQ(readBytes(QDir(taken).filePath(QStringLiteral("project.json"))), QByteArray("{\"keep\":1}"));
    EXPECT_TRUE(QFileInfo::exists(QDir(taken).filePath(QStringLiteral("Media/screen.mov"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("Demo 2.zephyrcut"))), QByteArray("a file, not a package"));
}

TEST_F(ProjectPackageStoreTest, createPackage_rewritesOnlyItsOwnUntouchedPackage)
{
    const QString package = path(QStringLiteral("Recording-1A2B3C4D.zephyrcut"));
    ASSERT_EQ(awaitResult(m_store.createPackage(package, sampleProject(QStringLiteral("First")))), package);
    const VelotrineProject second = sampleProject(QStringLiteral("Second"));
    EXPECT_EQ(awaitResult(m_store.createPackage(package, second)), package);
    EXPECT_EQ(readBytes(QDir(package).filePath(QStringLiteral("project.json"))), second.toDocumentData());

    // Once something was recorded into it, it is a project of its own.
    writeSizedFile(QDir(package).filePath(QStringLiteral("Media/screen.mov")), 10);
    EXPECT_EQ(awaitResult(m_store.createPackage(package, sampleProject())),
        path(QStringLiteral("Recording-1A2B3C4D 2.zephyrcut")));

    // Another store did not make it, so it never reuses it.
    const QString fresh = path(QStringLiteral("Fresh.zephyrcut"));
    ASSERT_EQ(awaitResult(m_store.createPackage(fresh, sampleProject())), fresh);
    ProjectPackageStore other;
    EXPECT_EQ(awaitResult(other.createPackage(fresh, sampleProject())), path(QStringLiteral("Fresh 2.zephyrcut")));
}

TEST_F(ProjectPackageStoreTest, save_acceptsThePackageOrItsProjectFile)
{
    const QString package = awaitResult(m_store.createPackage(path(QStringLiteral("P.zephyrcut")), sampleProject()));
    const QString file = QDir(package).filePath(QStringLiteral("project.json"));
    for (const QString& target :
        { package, package + u'/', file, QDir(package).filePath(QStringLiteral("PROJECT.JSON")) }) {
        const VelotrineProject project = sampleProject(target);
        awaitResult(m_store.save(project, target));
        EXPECT_EQ(readBytes(file), project.toDocumentData()) << target.toStdString();
        EXPECT_EQ(entryNames(package), kLayout) << target.toStdString();
    }
}

TEST_F(ProjectPackageStoreTest, save_intoDeletedPackageFailsAndDoesNotRecreateIt)
{
    const QString package = awaitResult(m_store.createPackage(path(QStringLiteral("Gone.zephyrcut")), sampleProject()));
    ASSERT_TRUE(QDir(package).removeRecursively());
    for (const QString& target : { package, QDir(package).filePath(QStringLiteral("project.json")) }) {
        const auto error = awaitVelotrineError(m_store.save(sampleProject(), target));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), VelotrineError::Kind::projectCorrupt);
        EXPECT_EQ(error->errorDescription(),
            QStringLiteral("Project could not be opened: Project package is missing on disk."));
        EXPECT_FALSE(QFileInfo::exists(package));
    }
}

TEST_F(ProjectPackageStoreTest, save_failedWriteKeepsThePreviousFile)
{
    const VelotrineProject original = sampleProject(QStringLiteral("Original"));
    const QString package = awaitResult(m_store.createPackage(path(QStringLiteral("Full.zephyrcut")), original));
    const QString file = QDir(package).filePath(QStringLiteral("project.json"));

    // A file-size limit makes the write fail as a full disk would, also for root.
    VelotrineProject large = sampleProject(QStringLiteral("Large"));
    large.timeline.clips = QList<TimelineClip>(200, large.timeline.clips.first());
    ASSERT_GT(large.toDocumentData().size(), 64 * 1024);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    limit.rlim_cur = 32 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool failed = false;
    try {
        awaitResult(m_store.save(large, package));
    } catch (const SystemError& error) {
        failed = true;
        EXPECT_TRUE(error.description().contains(QStringLiteral("project.json"))) << error.what();
    }
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(readBytes(file), original.toDocumentData());
    EXPECT_EQ(entryNames(package), kLayout); // no temporary file left behind
}

TEST_F(ProjectPackageStoreTest, twoStoresSavingAtOnceAlwaysLeaveOneWholeDocument)
{
    const QString package = awaitResult(m_store.createPackage(path(QStringLiteral("Busy.zephyrcut")), sampleProject()));
    const QString file = QDir(package).filePath(QStringLiteral("project.json"));
    ProjectPackageStore other;
    QList<VelotrineProject> versions;
    for (int i = 0; i < 8; ++i) {
        VelotrineProject project = withWholeSecondDates(sampleProject(QStringLiteral("Version %1").arg(i)));
        project.timeline.clips = QList<TimelineClip>(50 * (i + 1), project.timeline.clips.first());
        versions.append(project);
    }

    std::atomic<bool> done { false };
    std::atomic<int> unreadable { 0 };
    std::thread reader([&] {
        while (!done) {
            try {
                (void)VelotrineProject::fromDocumentData(readBytes(file));
            } catch (...) {
                ++unreadable;
            }
        }
    });
    QList<QFuture<void>> saves;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < versions.size(); ++i)
            saves.append((i % 2 ? other : m_store).save(versions[i], package));
    }
    for (QFuture<void>& save : saves)
        awaitResult(save);
    done = true;
    reader.join();

    EXPECT_EQ(unreadable.load(), 0);
    EXPECT_TRUE(versions.contains(VelotrineProject::fromDocumentData(readBytes(file))));
    EXPECT_EQ(entryNames(package), kLayout);
}

TEST_F(ProjectPackageStoreTest, callsRunInTheOrderTheyWereMade)
{
    const QString package
        = awaitResult(m_store.createPackage(path(QStringLiteral("Order.zephyrcut")), sampleProject()));
    QList<QFuture<void>> saves;
    VelotrineProject last;
    for (int i = 0; i < 20; ++i) {
        last = sampleProject(QStringLiteral("Edit %1").arg(i));
        saves.append(m_store.save(last, package));
    }
    const VelotrineProject loaded = awaitResult(m_store.load(package));
    for (const QFuture<void>& save : saves)
        EXPECT_TRUE(save.isFinished());
    EXPECT_EQ(loaded, withWholeSecondDates(last));
}

TEST(ProjectPackageStoreQueue, savesQueuedBehindEachOtherWriteOnlyTheNewest)
{
    QTemporaryDir folder;
    QSemaphore release;
    ProjectPackageStore store(ProjectPackageStore::Services { {}, { {}, [&](VelotrineProject&, const QString&) {
                                                                       release.acquire();
                                                                       return false;
                                                                   } } });
    const QString first
        = awaitResult(store.createPackage(folder.filePath(QStringLiteral("A.zephyrcut")), sampleProject()));
    const QString second
        = awaitResult(store.createPackage(folder.filePath(QStringLiteral("B.zephyrcut")), sampleProject()));
    const std::uint64_t writesBefore = store.writeCount();

    // The worker is busy with a load until released, so every save below waits in the queue.
    QFuture<VelotrineProject> busy = store.load(first);
    QList<QFuture<void>> saves;
    VelotrineProject last;
    for (int i = 0; i < 10; ++i) {
        last = withWholeSecondDates(sampleProject(QStringLiteral("Edit %1").arg(i)));
        saves.append(store.save(last, first));
    }
    // A call in between keeps the order: the saves on either side are written apart.
    const VelotrineProject other = withWholeSecondDates(sampleProject(QStringLiteral("Other")));
    saves.append(store.save(other, second));
    saves.append(store.save(last, first));
    release.release();
    (void)awaitResult(busy);
    for (QFuture<void>& save : saves)
        awaitResult(save);

    EXPECT_EQ(store.writeCount() - writesBefore, 3u);
    EXPECT_EQ(
        VelotrineProject::fromDocumentData(readBytes(QDir(first).filePath(QStringLiteral("project.json")))), last);
    EXPECT_EQ(
        VelotrineProject::fromDocumentData(readBytes(QDir(second).filePath(QStringLiteral("project.json")))), other);

    // A folded save shares the failure of the write that stood for it.
    busy = store.load(first);
    ASSERT_TRUE(QDir(second).removeRecursively());
    const QFuture<void> a = store.save(other, second);
    const QFuture<void> b = store.save(other, second);
    release.release();
    (void)awaitResult(busy);
    EXPECT_TRUE(awaitVelotrineError(a));
    EXPECT_TRUE(awaitVelotrineError(b));
}

TEST_F(ProjectPackageStoreTest, defaultProjectsDirectoryResolvesOnTheMainThread)
{
    QThread* resolvedOn = nullptr;
    ProjectPackageStore store(ProjectPackageStore::Services { [&] {
        resolvedOn = QThread::currentThread();
        return QStringLiteral("/projects");
    } });
    QString result;
    std::thread caller([&] { result = store.defaultProjectsDirectory().result(); });
    while (resolvedOn == nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    caller.join();
    EXPECT_EQ(result, QStringLiteral("/projects"));
    EXPECT_EQ(resolvedOn, QCoreApplication::instance()->thread());

    // Called on the main thread, it is resolved before the call returns.
    resolvedOn = nullptr;
    const QFuture<QString> onMain = store.defaultProjectsDirectory();
    EXPECT_TRUE(onMain.isFinished());
    EXPECT_EQ(onMain.result(), QStringLiteral("/projects"));

    ProjectPackageStore failing(ProjectPackageStore::Services {
        []() -> QString { throw SystemError(QStringLiteral("POSIX"), 13, QStringLiteral("Permission denied")); } });
    EXPECT_THROW(awaitResult(failing.defaultProjectsDirectory()), SystemError);
    EXPECT_TRUE(awaitVelotrineError(m_store.defaultProjectsDirectory()));
}

TEST(NextFreePackagePath, numbersTheNameBeforeItsExtension)
{
    QTemporaryDir folder;
    const QString wanted = folder.filePath(QStringLiteral("My.Trip.zephyrcut"));
    EXPECT_EQ(nextFreePackagePath(wanted), wanted);
    QDir().mkpath(wanted);
    QDir().mkpath(folder.filePath(QStringLiteral("My.Trip 2.zephyrcut")));
    EXPECT_EQ(nextFreePackagePath(wanted), folder.filePath(QStringLiteral("My.Trip 3.zephyrcut")));
}

} // namespace
} // namespace velotrine
