#include "Features/Timeline/FilmstripCache.h"

#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Platform/Media/BackgroundDecodePriority.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameGrabbing.h"
#include "Support/EventLoopWait.h"
#include "Support/ThreadNiceness.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <string>

using namespace velotrine;
using MediaPreviewKeys::frameKey;
using MediaPreviewKeys::stillKey;

namespace {

// A picture whose width tells which time it was grabbed for.
QImage pictureFor(double seconds)
{
    QImage image(10 + int(std::lround(seconds * 10)), 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Grabs and disk doubles; grabs wait for the test's release while `gated`.
struct FilmstripFakes {
    QMutex mutex;
    std::vector<std::pair<QString, QList<double>>> grabs; // guarded by mutex
    QStringList arrivals; // grabs begun, guarded by mutex
    int stillLoads = 0; // guarded by mutex
    std::optional<QByteArray> stillData;
    QSemaphore gate;
    std::atomic<bool> gated = false;
    std::atomic<int> waiting = 0; // grabs held at the gate
    double now = 100;

    FilmstripCache::Services services()
    {
        FilmstripCache::Services s;
        s.loadFromDisk = [](const QString&, const QString&) { return std::optional<QByteArray>(); };
        s.saveToDisk = [](const QByteArray&, const QString&, const QString&) {};
        s.modificationSeconds = [](const QString&) { return 1700000000.0; };
        s.grabFrames = [this](const QString& path, const QList<double>& times, double) {
            {
                QMutexLocker lock(&mutex);
                arrivals.append(path);
            }
            if (gated) {
                ++waiting;
                gate.acquire();
                --waiting;
            }
            QMutexLocker lock(&mutex);
            grabs.emplace_back(path, times);
            std::map<double, QImage> result;
            for (double t : times)
                result[t] = pictureFor(t);
            return result;
        };
        s.loadStillData = [this](const QString&, double) {
            QMutexLocker lock(&mutex);
            ++stillLoads;
            return stillData;
        };
        s.now = [this] { return now; };
        return s;
    }
    size_t grabCount()
    {
        QMutexLocker lock(&mutex);
        return grabs.size();
    }
    bool arrived(const QString& path)
    {
        QMutexLocker lock(&mutex);
        return arrivals.contains(path);
    }
};

// Lets every held grab go when a test ends early, before its cache waits for its workers.
struct OpenGateAtExit {
    FilmstripFakes& fakes;
    ~OpenGateAtExit()
    {
        fakes.gated = false;
        fakes.gate.release(100);
    }
};

bool idle(const FilmstripCache& cache) { return cache.activeLoads() == 0 && cache.pendingCount() == 0; }

TEST(FilmstripCache, EachKeyIsQueuedOnceAndTwoLoadsRunAtATime)
{
    FilmstripFakes fakes;
    fakes.gated = true;
    FilmstripCache cache(fakes.services());
    const OpenGateAtExit openGate { fakes };
    cache.ensure(QStringLiteral("/m/a.mov"), { 1.0 }, false, 96, QString());
    cache.ensure(QStringLiteral("/m/a.mov"), { 1.0 }, false, 96, QString());
    EXPECT_EQ(cache.activeLoads(), 1);
    EXPECT_EQ(cache.pendingCount(), 0) << "the second call finds the key in flight";
    for (const char* name : { "/m/b.mov", "/m/c.mov", "/m/d.mov" })
        cache.ensure(QString::fromLatin1(name), { 0.0, 4.0 }, false, 96, QString());
    EXPECT_EQ(cache.activeLoads(), 2);
    EXPECT_EQ(cache.pendingCount(), 2);

    // Each end of a load starts the next queued one, in order.
    fakes.gate.release();
    // The next load's grab has begun before the second release, as its worker may start late.
    ASSERT_TRUE(test::waitUntil([&] {
        return fakes.grabCount() == 1 && cache.pendingCount() == 1 && fakes.arrived(QStringLiteral("/m/c.mov"));
    }));
    fakes.gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return fakes.grabCount() == 2 && cache.pendingCount() == 0; }));
    fakes.gate.release(2);
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    ASSERT_EQ(fakes.grabCount(), 4u);
    EXPECT_LT(fakes.arrivals.indexOf(QStringLiteral("/m/c.mov")), fakes.arrivals.indexOf(QStringLiteral("/m/d.mov")));
    EXPECT_GE(fakes.arrivals.indexOf(QStringLiteral("/m/c.mov")), 1);
    EXPECT_TRUE(cache.image(frameKey(QStringLiteral("/m/d.mov"), 4.0)));

    fakes.gated = false;
    cache.ensure(QStringLiteral("/m/a.mov"), { 1.0, 1.1 }, false, 96, QString());
    EXPECT_EQ(cache.activeLoads(), 0) << "held pictures are not asked for again";
}

TEST(FilmstripCache, TimesSharingAKeyAreBothGrabbedAndTheLaterOneStays)
{
    FilmstripFakes fakes;
    FilmstripCache cache(fakes.services());
    cache.ensure(QStringLiteral("/m/a.mov"), { 1.0, 1.1 }, false, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    ASSERT_EQ(fakes.grabCount(), 1u);
    EXPECT_EQ(fakes.grabs[0].second, (QList<double> { 1.0, 1.1 }));
    const std::optional<QImage> held = cache.image(frameKey(QStringLiteral("/m/a.mov"), 1.0));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->width(), pictureFor(1.1).width());
}

TEST(FilmstripCache, AFailedStillIsAskedForAgainOnlyAfterThreeQuartersOfASecond)
{
    FilmstripFakes fakes;
    FilmstripCache cache(fakes.services());
    const QString path = QStringLiteral("/m/p.png");
    cache.ensure(path, {}, true, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    EXPECT_EQ(fakes.stillLoads, 1);
    EXPECT_FALSE(cache.isInflight(stillKey(path)));

    fakes.now += 0.74;
    cache.ensure(path, {}, true, 96, QString());
    EXPECT_EQ(cache.activeLoads(), 0);
    fakes.now += 0.01;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
    }
    fakes.stillData = jpeg;
    cache.ensure(path, {}, true, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    EXPECT_EQ(fakes.stillLoads, 2);
    ASSERT_TRUE(cache.image(stillKey(path)));
    EXPECT_EQ(cache.image(stillKey(path))->size(), QSize(8, 4));
}

TEST(FilmstripCache, TheBudgetEvictsTheEarliestStoredAndReadingProtectsNothing)
{
    FilmstripFakes fakes;
    FilmstripCache::Services services = fakes.services();
    // One-bit pictures cost what their pixels would at four bytes, in a sixteenth of the memory.
    services.grabFrames = [](const QString&, const QList<double>& times, double) {
        std::map<double, QImage> result;
        for (double t : times)
            result[t] = t < 10 ? QImage(4096, 4096, QImage::Format_Mono) : QImage(4, 4, QImage::Format_Mono);
        return result;
    };
    FilmstripCache cache(services);
    const QString path = QStringLiteral("/m/a.mov");
    cache.ensure(path, { 1.0 }, false, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    cache.ensure(path, { 2.0 }, false, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    EXPECT_EQ(cache.memoryCost(), FilmstripCache::kMemoryLimitBytes) << "exactly the budget evicts nothing";
    EXPECT_TRUE(cache.image(frameKey(path, 1.0)));

    cache.ensure(path, { 20.0 }, false, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    EXPECT_FALSE(cache.image(frameKey(path, 1.0))) << "the earliest stored goes, though it was just read";
    EXPECT_TRUE(cache.image(frameKey(path, 2.0)));
    EXPECT_TRUE(cache.image(frameKey(path, 20.0)));
}

TEST(FilmstripCache, LoadsOfAnEarlierEpochStoreNothing)
{
    FilmstripFakes fakes;
    fakes.gated = true;
    FilmstripCache cache(fakes.services());
    const OpenGateAtExit openGate { fakes };
    const QString path = QStringLiteral("/m/a.mov");
    cache.ensure(path, { 1.0 }, false, 96, QString());
    ASSERT_TRUE(test::waitUntil([&] { return fakes.waiting == 1; }));
    cache.ensure(path, { 3.0 }, false, 96, QString()); // same file, same worker: behind the grab
    cache.ensure(QStringLiteral("/m/b.mov"), { 1.0 }, false, 96, QString());
    EXPECT_EQ(cache.pendingCount(), 1);
    QSignalSpy changes(&cache, &FilmstripCache::changed);
    cache.removeAll();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(cache.loadEpoch(), 1);
    EXPECT_EQ(cache.pendingCount(), 0);
    EXPECT_FALSE(cache.isInflight(frameKey(path, 1.0)));

    // Asked for again in the new epoch while the old loads still run.
    cache.ensure(path, { 1.0 }, false, 96, QString());
    EXPECT_TRUE(cache.isInflight(frameKey(path, 1.0)));
    fakes.gated = false;
    fakes.gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return idle(cache); }));
    EXPECT_TRUE(cache.image(frameKey(path, 1.0)));
    EXPECT_FALSE(cache.image(frameKey(path, 3.0)));
    EXPECT_FALSE(cache.image(frameKey(QStringLiteral("/m/b.mov"), 1.0)));
    ASSERT_EQ(fakes.grabCount(), 2u) << "the old grab and the new one";
    for (const auto& grab : fakes.grabs)
        EXPECT_FALSE(grab.second.contains(3.0)) << "a load of the old epoch goes no further";
}

// Every job of the cache (the disk's reads and writes, the grabs, the stills) runs below the
// canvas's paint on the worker that takes it; the thread that asks keeps its own priority.
TEST(FilmstripCache, EveryJobRunsAtTheBackgroundNiceness)
{
    FilmstripFakes fakes;
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    pictureFor(1).save(&png, "PNG");
    fakes.stillData = png.data();
    QMutex mutex;
    std::map<std::string, int> niceness; // by service, guarded by mutex
    const auto note = [&](const char* service) {
        QMutexLocker lock(&mutex);
        niceness[service] = test::threadNiceness();
    };
    FilmstripCache::Services services = fakes.services();
    services.loadFromDisk = [&, load = services.loadFromDisk](const QString& package, const QString& key) {
        note("disk read");
        return load(package, key);
    };
    services.saveToDisk = [&](const QByteArray&, const QString&, const QString&) { note("disk write"); };
    services.modificationSeconds = [&, modified = services.modificationSeconds](const QString& path) {
        note("modification time");
        return modified(path);
    };
    services.grabFrames
        = [&, grab = services.grabFrames](const QString& path, const QList<double>& times, double edge) {
              note("grab");
              return grab(path, times, edge);
          };
    services.loadStillData = [&, load = services.loadStillData](const QString& path, double edge) {
        note("still");
        return load(path, edge);
    };
    const int asking = test::threadNiceness();
    FilmstripCache cache(services);
    cache.ensure(QStringLiteral("/m/a.mov"), { 1.0 }, false, 96, QStringLiteral("/pkg"));
    cache.ensure(QStringLiteral("/m/b.png"), {}, true, 96, QStringLiteral("/pkg"));
    ASSERT_TRUE(test::waitUntil([&] {
        QMutexLocker lock(&mutex);
        return niceness.size() == 5;
    }));
    QMutexLocker lock(&mutex);
    for (const auto& [service, nice] : niceness)
        EXPECT_GE(nice, kBackgroundDecodeNiceness) << service;
    EXPECT_EQ(test::threadNiceness(), asking);
}

// Real grabs and the package's disk cache: a second pass after a reset reads every picture
// from disk and opens no media.
TEST(FilmstripCache, ASecondPassComesFromTheDiskCache)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("p.velotrine"));
    ASSERT_TRUE(QDir().mkpath(package));
    const QString movie = folder.filePath(QStringLiteral("clip.mp4"));
    const QString still = folder.filePath(QStringLiteral("still.png"));
    writeTestPattern(movie, TestPatternOptions {});
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(still));

    std::atomic<int> mediaReads = 0;
    FilmstripCache::Services services;
    services.loadFromDisk = &ProjectTimelineCacheStore::loadFilmstrip;
    services.saveToDisk = &ProjectTimelineCacheStore::saveFilmstrip;
    services.modificationSeconds = &MediaPreviewKeys::modificationSeconds;
    services.grabFrames = [&](const QString& path, const QList<double>& times, double maxPixel) {
        ++mediaReads;
        return VideoFrameGrabbing::grabFrames(path, times, maxPixel);
    };
    services.loadStillData = [&](const QString& path, double maxPixel) {
        ++mediaReads;
        return VideoFrameGrabbing::loadStillData(path, maxPixel);
    };
    services.now = [] { return 0.0; };
    FilmstripCache cache(services);

    const auto pass = [&] {
        cache.ensure(movie, { 0.0, 1.9 }, false, 96, package);
        cache.ensure(still, {}, true, 96, package);
        return test::waitUntil([&] {
            return idle(cache) && cache.image(frameKey(movie, 0.0)) && cache.image(frameKey(movie, 1.9))
                && cache.image(stillKey(still));
        });
    };
    ASSERT_TRUE(pass());
    EXPECT_EQ(mediaReads, 2);
    EXPECT_EQ(cache.image(frameKey(movie, 1.9))->size(), QSize(128, 96));
    EXPECT_EQ(cache.image(stillKey(still))->size(), QSize(96, 48));
    // The saves run after the stores; wait for the three files.
    const QString filmstrips = ProjectTimelineCacheStore::timelineFolder(package) + QStringLiteral("/Filmstrips");
    ASSERT_TRUE(test::waitUntil([&] { return QDir(filmstrips).entryList(QDir::Files).size() == 3; }));

    cache.removeAll();
    ASSERT_TRUE(pass());
    EXPECT_EQ(mediaReads, 2) << "every picture came from disk";
    EXPECT_EQ(cache.image(frameKey(movie, 1.9))->size(), QSize(128, 96));
}

} // namespace
