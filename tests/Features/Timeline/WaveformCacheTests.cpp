#include "Features/Timeline/WaveformCache.h"

#include "Platform/Media/BackgroundDecodePriority.h"
#include "Support/EventLoopWait.h"
#include "Support/ThreadNiceness.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>
#include <map>
#include <memory>
#include <string>

using namespace velotrine;
using Artifact = ProjectTimelineCacheStore::WaveformArtifact;

namespace {

// Generator and disk doubles whose work finishes only when the test says so.
struct WaveformFakes {
    struct Generation {
        QString path;
        int bins = 0;
        std::shared_ptr<QPromise<WaveformGenerator::Waveform>> promise;
    };
    std::vector<Generation> generations;

    QMutex diskMutex;
    std::map<QString, Artifact> disk; // package + "#" + key
    std::vector<QString> diskReads;
    std::vector<std::pair<QString, Artifact>> diskSaves;
    QSemaphore* diskGate = nullptr; // when set, the read of `gatedKey` waits for a release
    QString gatedKey;

    WaveformCache::Services services()
    {
        WaveformCache::Services s;
        s.loadFromDisk = [this](const QString& package, const QString& key) -> std::optional<Artifact> {
            if (diskGate && key == gatedKey)
                diskGate->acquire();
            QMutexLocker lock(&diskMutex);
            diskReads.push_back(key);
            const auto found = disk.find(package + u'#' + key);
            if (found == disk.end())
                return std::nullopt;
            return found->second;
        };
        s.saveToDisk = [this](const Artifact& artifact, const QString& package, const QString& key) {
            QMutexLocker lock(&diskMutex);
            diskSaves.emplace_back(package + u'#' + key, artifact);
        };
        s.generate = [this](const QString& path, int bins) {
            auto promise = std::make_shared<QPromise<WaveformGenerator::Waveform>>();
            promise->start();
            generations.push_back({ path, bins, promise });
            return promise->future();
        };
        return s;
    }

    void finish(size_t index, WaveformGenerator::Waveform waveform)
    {
        generations.at(index).promise->addResult(std::move(waveform));
        generations.at(index).promise->finish();
    }
    void fail(size_t index)
    {
        generations.at(index).promise->setException(std::make_exception_ptr(std::runtime_error("no audio")));
        generations.at(index).promise->finish();
    }
    size_t indexOf(const QString& key) const
    {
        for (size_t i = 0; i < generations.size(); ++i)
            if (generations[i].path == QStringLiteral("/media/") + key)
                return i;
        ADD_FAILURE() << "no generation for " << key.toStdString();
        return 0;
    }
    size_t saveCount()
    {
        QMutexLocker lock(&diskMutex);
        return diskSaves.size();
    }
};

QString path(const QString& key) { return QStringLiteral("/media/") + key; }

} // namespace

TEST(WaveformCache, LoadsEachKeyOnce)
{
    WaveformFakes fakes;
    WaveformCache cache(fakes.services());
    QSignalSpy changed(&cache, &WaveformCache::changed);
    cache.ensureMediaWaveform(QStringLiteral("a"), path(QStringLiteral("a")), QStringLiteral("/pkg"), 1536);
    cache.ensureMediaWaveform(QStringLiteral("a"), path(QStringLiteral("a")), QStringLiteral("/pkg"), 1536);
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 1; }));
    EXPECT_EQ(fakes.generations[0].path, QStringLiteral("/media/a"));
    EXPECT_EQ(fakes.generations[0].bins, 1536);
    EXPECT_EQ(cache.waveform(QStringLiteral("a")), nullptr);

    fakes.finish(0, { { 0.5f, 1.0f, 0.25f }, 60.0 });
    ASSERT_TRUE(test::waitUntil([&] { return cache.waveform(QStringLiteral("a")) != nullptr; }));
    EXPECT_EQ(cache.generation(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cache.activeLoads(), 0);
    EXPECT_FALSE(cache.isInflight(QStringLiteral("a")));
    // Saved to disk with the levels as shown.
    ASSERT_TRUE(test::waitUntil([&] { return fakes.saveCount() == 1; }));
    EXPECT_EQ(fakes.diskSaves[0].first, QStringLiteral("/pkg#a"));
    EXPECT_EQ(fakes.diskSaves[0].second.samples, cache.waveform(QStringLiteral("a"))->samples);
    EXPECT_EQ(fakes.diskSaves[0].second.duration, 60.0);

    cache.ensureMediaWaveform(QStringLiteral("a"), path(QStringLiteral("a")), QStringLiteral("/pkg"), 1536);
    // Proves that no load starts, which has nothing to wait for: a slow machine can only pass.
    test::runEventLoop(30);
    EXPECT_EQ(fakes.generations.size(), 1u);
    EXPECT_EQ(fakes.diskReads.size(), 1u);
}

TEST(WaveformCache, RunsTwoLoadsAtATimeInArrivalOrder)
{
    WaveformFakes fakes;
    WaveformCache cache(fakes.services());
    for (const char* key : { "a", "b", "c", "d" })
        cache.ensureMediaWaveform(QString::fromLatin1(key), path(QString::fromLatin1(key)), QString(), 256);
    ASSERT_EQ(fakes.generations.size(), 2u);
    EXPECT_EQ(cache.activeLoads(), 2);
    EXPECT_EQ(cache.pendingCount(), 2);

    fakes.finish(1, { { 1.0f }, 1.0 });
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 3; }));
    EXPECT_EQ(fakes.generations[2].path, QStringLiteral("/media/c"));
    fakes.fail(0);
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 4; }));
    EXPECT_EQ(fakes.generations[3].path, QStringLiteral("/media/d"));
    EXPECT_EQ(cache.activeLoads(), 2);
    EXPECT_EQ(cache.pendingCount(), 0);
    // Without a package nothing touches the disk.
    EXPECT_TRUE(fakes.diskReads.empty());
    EXPECT_EQ(fakes.saveCount(), 0u);
}

TEST(WaveformCache, StoresWhatEachLoadEndsWith)
{
    WaveformFakes fakes;
    fakes.disk[QStringLiteral("/pkg#hit")] = Artifact { { 0.2f, 0.1f }, 0.0 };
    WaveformCache cache(fakes.services());
    for (const char* key : { "hit", "silent", "failed", "nothing" })
        cache.ensureMediaWaveform(
            QString::fromLatin1(key), path(QString::fromLatin1(key)), QStringLiteral("/pkg"), 1536);
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 2; }));
    // Disk misses race on the workers, so the two generations may start in either order.
    fakes.finish(fakes.indexOf(QStringLiteral("silent")), { { 0.0001f, 0.00005f }, 4.0 });
    fakes.fail(fakes.indexOf(QStringLiteral("failed")));
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 3; }));
    fakes.finish(2, { {}, std::nan("") });
    ASSERT_TRUE(test::waitUntil([&] { return cache.generation() == 4; }));

    struct Row {
        const char* key;
        WaveformCache::CachedWaveform expected;
    };
    const Row rows[] = {
        { "hit", { { 0.2f, 0.1f }, 0.001 } }, // from disk as stored, not normalised again
        { "silent", { {}, 4.0 } },
        { "failed", { {}, 0.001 } },
        { "nothing", { {}, 0.001 } },
    };
    for (const Row& row : rows) {
        const auto* entry = cache.waveform(QString::fromLatin1(row.key));
        ASSERT_NE(entry, nullptr) << row.key;
        EXPECT_EQ(*entry, row.expected) << row.key;
    }
    // Only computed waveforms are saved.
    ASSERT_TRUE(test::waitUntil([&] { return fakes.saveCount() == 2; }));
    // Proves that no third save follows: a slow machine can only make it pass.
    test::runEventLoop(20);
    EXPECT_EQ(fakes.saveCount(), 2u);
}

TEST(WaveformCache, DropsResultsOfLoadsStartedBeforeRemoveAll)
{
    WaveformFakes fakes;
    QSemaphore gate;
    fakes.diskGate = &gate;
    fakes.gatedKey = QStringLiteral("disk");
    fakes.disk[QStringLiteral("/pkg#disk")] = Artifact { { 0.5f }, 2.0 };
    WaveformCache cache(fakes.services());
    QSignalSpy changed(&cache, &WaveformCache::changed);
    cache.ensureMediaWaveform(QStringLiteral("disk"), path(QStringLiteral("disk")), QStringLiteral("/pkg"), 1536);
    cache.ensureMediaWaveform(
        QStringLiteral("computed"), path(QStringLiteral("computed")), QStringLiteral("/pkg"), 1536);
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 1; }));

    cache.removeAll();
    EXPECT_EQ(cache.generation(), 1);
    EXPECT_EQ(cache.activeLoads(), 2);
    // Asked again meanwhile: the stale loads must not end this request's turn.
    cache.ensureMediaWaveform(
        QStringLiteral("computed"), path(QStringLiteral("computed")), QStringLiteral("/pkg"), 1536);
    EXPECT_EQ(cache.pendingCount(), 1);
    fakes.finish(0, { { 1.0f }, 3.0 });
    gate.release(); // the old disk hit arrives now
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 2 && cache.activeLoads() == 1; }));
    // Both stale loads have ended; this proves nothing of theirs is stored after: a slow
    // machine can only make it pass.
    test::runEventLoop(30);
    EXPECT_EQ(cache.waveform(QStringLiteral("disk")), nullptr);
    EXPECT_EQ(cache.waveform(QStringLiteral("computed")), nullptr);
    EXPECT_EQ(cache.generation(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(cache.isInflight(QStringLiteral("computed")));
    EXPECT_EQ(fakes.saveCount(), 0u);

    // The new request runs to the end.
    fakes.finish(1, { { 0.5f, 1.0f }, 3.0 });
    ASSERT_TRUE(test::waitUntil([&] { return cache.waveform(QStringLiteral("computed")) != nullptr; }));
    EXPECT_EQ(cache.generation(), 2);
    EXPECT_FALSE(cache.isInflight(QStringLiteral("computed")));
    EXPECT_EQ(cache.activeLoads(), 0);
}

// Every job of the cache (the disk's reads and writes, the generator's decode) runs below the
// canvas's paint on the thread that takes it; the thread that asks keeps its own priority.
TEST(WaveformCache, EveryJobRunsAtTheBackgroundNiceness)
{
    const int asking = test::threadNiceness();
    std::atomic<int> decoding { -100 };
    {
        WaveformCache cache(
            [&](const QString&, AudioSampleChannels) -> std::unique_ptr<AudioSampleSource> {
                decoding = test::threadNiceness();
                return nullptr;
            },
            nullptr);
        cache.ensureMediaWaveform(QStringLiteral("a"), path(QStringLiteral("a")), QString(), 256);
        ASSERT_TRUE(test::waitUntil([&] { return cache.waveform(QStringLiteral("a")) != nullptr; }));
    }
    EXPECT_GE(decoding.load(), kBackgroundDecodeNiceness) << "the generator's thread";

    WaveformFakes fakes;
    fakes.disk[QStringLiteral("/pkg#hit")] = Artifact { { 0.5f }, 1.0 };
    QMutex mutex;
    std::map<std::string, int> niceness; // by service, guarded by mutex
    WaveformCache::Services services = fakes.services();
    services.loadFromDisk = [&, load = services.loadFromDisk](const QString& package, const QString& key) {
        QMutexLocker lock(&mutex);
        niceness["disk read"] = test::threadNiceness();
        return load(package, key);
    };
    services.saveToDisk
        = [&, save = services.saveToDisk](const Artifact& artifact, const QString& package, const QString& key) {
              QMutexLocker lock(&mutex);
              niceness["disk write"] = test::threadNiceness();
              save(artifact, package, key);
          };
    WaveformCache cache(services);
    cache.ensureMediaWaveform(QStringLiteral("hit"), path(QStringLiteral("hit")), QStringLiteral("/pkg"), 256);
    cache.ensureMediaWaveform(
        QStringLiteral("computed"), path(QStringLiteral("computed")), QStringLiteral("/pkg"), 256);
    ASSERT_TRUE(test::waitUntil([&] { return fakes.generations.size() == 1; }));
    fakes.finish(0, { { 1.0f }, 1.0 });
    ASSERT_TRUE(test::waitUntil([&] { return fakes.saveCount() == 1; }));
    QMutexLocker lock(&mutex);
    ASSERT_EQ(niceness.size(), 2u);
    for (const auto& [service, nice] : niceness)
        EXPECT_GE(nice, kBackgroundDecodeNiceness) << service;
    EXPECT_EQ(test::threadNiceness(), asking);
}

TEST(WaveformCache, OwnWaveformsNeitherSignalNorQueue)
{
    WaveformFakes fakes;
    WaveformCache cache(fakes.services());
    QSignalSpy changed(&cache, &WaveformCache::changed);
    cache.storeOwnWaveform(QStringLiteral("clicks:1"), { { 0.5f }, 1.0 });
    cache.ensureMediaWaveform(QStringLiteral("clicks:1"), QString(), QString(), 256);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(cache.generation(), 0);
    EXPECT_TRUE(fakes.generations.empty());
    ASSERT_NE(cache.waveform(QStringLiteral("clicks:1")), nullptr);
}

TEST(WaveformCache, NormalisesLevelsForDisplay)
{
    const auto normalized = WaveformCache::displayNormalize({ 0.5f, 1.0f, 0.25f });
    ASSERT_EQ(normalized.size(), 3u);
    EXPECT_NEAR(normalized[0], 0.5548, 1e-4);
    EXPECT_EQ(normalized[1], 1.0f);
    EXPECT_NEAR(normalized[2], 0.3078, 1e-4);
    // Scaled to the peak first.
    const auto quiet = WaveformCache::displayNormalize({ 0.1f, 0.2f });
    EXPECT_NEAR(quiet[0], std::pow(0.5, 0.85), 1e-6);
    EXPECT_EQ(quiet[1], 1.0f);
    EXPECT_TRUE(WaveformCache::displayNormalize({ 0.0001f, 0.00002f }).empty());
    EXPECT_TRUE(WaveformCache::displayNormalize({}).empty());
}

TEST(WaveformCache, SlicesTheLevelsUnderAClip)
{
    WaveformCache::CachedWaveform minute;
    for (int i = 0; i < 1536; ++i)
        minute.samples.push_back(float(i));
    minute.duration = 60;
    struct Row {
        double in, duration;
        int first, count;
    };
    const Row rows[] = {
        { 15, 30, 383, 769 },
        { 0, 60, 0, 1536 },
        { 0, 120, 0, 1536 },
        { 75, 10, 1535, 1 },
        { -5, 15, 0, 384 },
        { 30, 0, 767, 2 },
        { 30, -4, 767, 2 },
        { std::nan(""), 60, 0, 1536 },
    };
    for (const Row& row : rows) {
        const auto slice = WaveformCache::slice(minute, row.in, row.duration);
        ASSERT_EQ(int(slice.size()), row.count) << row.in << " " << row.duration;
        EXPECT_EQ(slice.front(), float(row.first)) << row.in << " " << row.duration;
    }
    EXPECT_EQ(WaveformCache::slice({ { 0.7f }, 5 }, 2, 1), std::vector<float> { 0.7f });
    EXPECT_TRUE(WaveformCache::slice({ {}, 5 }, 0, 5).empty());
}
