#include "Features/Timeline/WaveformCache.h"

#include "Core/Media/MediaPreviewKeys.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace velotrine;

// The cache over real files: the media engine's audio, the package's disk cache.
TEST(WaveformCacheMedia, ComputesSavesAndReloadsWaveformsOfRealFiles)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("p.velotrine"));
    ASSERT_TRUE(QDir().mkpath(package));
    const QString burst = folder.filePath(QStringLiteral("burst.wav"));
    const QString silent = folder.filePath(QStringLiteral("silent.wav"));
    const QString corrupt = folder.filePath(QStringLiteral("corrupt.m4a"));
    TestPatternOptions options;
    options.hasVideo = false;
    options.audio = TestPatternAudio::pcm;
    options.durationSeconds = 2.0;
    options.channelCount = 1;
    options.toneEnvelope = [](double t) { return t < 1.0 ? 0.0 : 1.0; };
    writeTestPattern(burst, options);
    options.toneEnvelope = [](double) { return 0.0; };
    writeTestPattern(silent, options);
    test::writeFileBytes(corrupt, QByteArray("ftypM4A not a movie at all", 26));

    const auto key = [](const QString& path) {
        return MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path));
    };
    std::vector<float> burstLevels;
    {
        WaveformCache cache;
        for (const QString& path : { burst, silent, corrupt })
            cache.ensureMediaWaveform(key(path), path, package, WaveformCache::kTimelineBins);
        ASSERT_TRUE(test::waitUntil([&] { return cache.generation() == 3; }, 30000));
        const auto* loud = cache.waveform(key(burst));
        ASSERT_NE(loud, nullptr);
        ASSERT_EQ(loud->samples.size(), size_t(WaveformCache::kTimelineBins));
        EXPECT_NEAR(loud->duration, 2.0, 0.05);
        const auto& levels = loud->samples;
        EXPECT_LT(*std::max_element(levels.begin(), levels.begin() + 700), 0.05f);
        EXPECT_GT(*std::min_element(levels.begin() + 850, levels.end() - 20), 0.9f);
        // The clip's first second is the quiet one.
        const auto firstSecond = WaveformCache::slice(*loud, 0, 1);
        EXPECT_LT(*std::max_element(firstSecond.begin(), firstSecond.end() - 8), 0.05f);
        burstLevels = levels;

        for (const QString& path : { silent, corrupt }) {
            const auto* empty = cache.waveform(key(path));
            ASSERT_NE(empty, nullptr) << path.toStdString();
            EXPECT_TRUE(empty->samples.empty()) << path.toStdString();
        }
        ASSERT_TRUE(
            test::waitUntil([&] { return ProjectTimelineCacheStore::loadWaveform(package, key(burst)).has_value(); }));
    }

    // A project opened again finds the waveform on disk, even with its media gone.
    const QString burstKey = key(burst);
    ASSERT_TRUE(QFile::remove(burst));
    WaveformCache reopened;
    reopened.ensureMediaWaveform(burstKey, burst, package, WaveformCache::kTimelineBins);
    ASSERT_TRUE(test::waitUntil([&] { return reopened.waveform(burstKey) != nullptr; }, 30000));
    EXPECT_EQ(reopened.waveform(burstKey)->samples, burstLevels);
}
