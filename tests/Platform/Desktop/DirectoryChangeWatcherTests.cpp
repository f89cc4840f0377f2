#include "Platform/Desktop/DirectoryChangeWatcher.h"

#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <sys/inotify.h>

namespace velotrine {
namespace {

class DirectoryChangeWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("Media"));
        m_watcher = std::make_unique<DirectoryChangeWatcher>();
        m_watcher->setOnChange([this] { ++m_calls; });
    }

    QTimer* debounceTimer() const
    {
        return m_watcher->findChild<QTimer*>(QLatin1String(DirectoryChangeWatcher::kDebounceTimerName));
    }
    QString media(const QString& name) const { return m_folder.filePath(QStringLiteral("Media/") + name); }

    // Runs the event loop for a while.
    static void pump(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
    }

    QTemporaryDir m_folder;
    std::unique_ptr<DirectoryChangeWatcher> m_watcher;
    int m_calls = 0;
};

// The 200 ms after the last delivery are the timer's: precise timers never fire early, so
// its type and interval are checked, and each delivery is seen to start it again.
TEST_F(DirectoryChangeWatcherTest, aBurstOfCopiesGivesOneCallAfterTheLast)
{
    m_watcher->start({ m_folder.filePath(QStringLiteral("Media")) }, 0.25);
    ASSERT_TRUE(m_watcher->isRunning());
    QTimer* debounce = debounceTimer();
    ASSERT_TRUE(debounce);
    EXPECT_EQ(debounce->interval(), 200);
    EXPECT_EQ(debounce->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(debounce->isSingleShot());
    for (int i = 0; i < 20; ++i)
        test::writeFileBytes(media(QStringLiteral("copy-%1.mov").arg(i)), QByteArray(4096, 'x'));
    ASSERT_TRUE(test::waitUntil([&] { return m_calls > 0; }, 30000));
    EXPECT_FALSE(debounce->isActive());
    pump(50);
    EXPECT_EQ(m_calls, 1);
}

TEST_F(DirectoryChangeWatcherTest, deliveriesCloseTogetherMergeAndStopSuppressesTheCall)
{
    m_watcher->start({ m_folder.filePath(QStringLiteral("Media")) }, 0.25);
    QTimer* debounce = debounceTimer();
    ASSERT_TRUE(debounce);
    test::writeFileBytes(media(QStringLiteral("a.mov")), "a");
    ASSERT_TRUE(test::waitUntil([&] { return debounce->isActive(); }, 30000));
    // Stopped in between, so the second delivery is seen to start the delay again.
    debounce->stop();
    test::writeFileBytes(media(QStringLiteral("b.mov")), "b");
    ASSERT_TRUE(test::waitUntil([&] { return debounce->isActive(); }, 30000));
    EXPECT_EQ(m_calls, 0);
    ASSERT_TRUE(test::waitUntil([&] { return m_calls > 0; }, 30000));
    pump(50);
    EXPECT_EQ(m_calls, 1);

    test::writeFileBytes(media(QStringLiteral("c.mov")), "c");
    ASSERT_TRUE(test::waitUntil([&] { return debounce->isActive(); }, 30000));
    m_watcher->stop();
    EXPECT_FALSE(debounce->isActive());
    pump(50);
    EXPECT_EQ(m_calls, 1) << "stop drops the pending call";
    m_watcher->stop();
}

TEST_F(DirectoryChangeWatcherTest, missingPathsNeverCallAndNewSubFoldersAreWatched)
{
    m_watcher->start({ m_folder.filePath(QStringLiteral("nothing")) }, 0.25);
    EXPECT_FALSE(m_watcher->isRunning());
    test::writeFileBytes(media(QStringLiteral("a.mov")), "a");
    pump(400);
    EXPECT_EQ(m_calls, 0);

    m_watcher->start({ m_folder.filePath(QStringLiteral("Media")), m_folder.filePath(QStringLiteral("gone")) }, 0.25);
    QDir(m_folder.path()).mkpath(QStringLiteral("Media/Imported/Trip"));
    ASSERT_TRUE(test::waitUntil([&] { return m_calls > 0; }, 30000));
    pump(50);
    const int afterFolder = m_calls;
    EXPECT_EQ(afterFolder, 1);
    test::writeFileBytes(media(QStringLiteral("Imported/Trip/clip.mov")), "clip");
    EXPECT_TRUE(test::waitUntil([&] { return m_calls > afterFolder; }, 30000));
    pump(50);
    EXPECT_EQ(m_calls, afterFolder + 1) << "a file in a new sub-folder is reported";
}

TEST_F(DirectoryChangeWatcherTest, aDestroyedWatcherStaysSilent)
{
    m_watcher->start({ m_folder.filePath(QStringLiteral("Media")) }, 0.25);
    test::writeFileBytes(media(QStringLiteral("a.mov")), "a");
    pump(20);
    m_watcher.reset();
    test::writeFileBytes(media(QStringLiteral("b.mov")), "b");
    pump(400);
    EXPECT_EQ(m_calls, 0);
}

// At the system's watch limit the watcher keeps the watches it has, still reports changes
// below them, and warns once however often the limit is met again.
TEST_F(DirectoryChangeWatcherTest, atTheWatchLimitItKeepsItsWatchesAndLogsOnce)
{
    for (const char* bin : { "Media/a", "Media/b", "Media/c", "Media/d" })
        QDir(m_folder.path()).mkpath(QString::fromLatin1(bin));
    constexpr int kLimit = 3;
    int granted = 0;
    DirectoryChangeWatcher watcher(nullptr, [&](int descriptor, const char* path, std::uint32_t mask) {
        if (granted == kLimit) {
            errno = ENOSPC;
            return -1;
        }
        ++granted;
        return inotify_add_watch(descriptor, path, mask);
    });
    int calls = 0;
    watcher.setOnChange([&] { ++calls; });

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
              if (type == QtWarningMsg && QByteArray(context.category).contains("DirectoryWatcher"))
                  warnings.append(message);
          });
    watcher.start({ m_folder.filePath(QStringLiteral("Media")) }, 0.25);
    EXPECT_TRUE(watcher.isRunning());
    EXPECT_EQ(watcher.watchCount(), kLimit);
    QDir(m_folder.path()).mkpath(QStringLiteral("Media/e"));
    pump(400);
    granted = 0;
    watcher.start({ m_folder.filePath(QStringLiteral("Media")) }, 0.25);
    EXPECT_EQ(watcher.watchCount(), kLimit);
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();

    // The top folder is among the kept watches: a file there is still seen.
    const int before = calls;
    test::writeFileBytes(media(QStringLiteral("late.mov")), "late");
    pump(400);
    EXPECT_EQ(calls, before + 1);
}

} // namespace
} // namespace velotrine
