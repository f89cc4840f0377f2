#include "Core/Audio/WaveformGenerator.h"

#include "Core/Audio/FakeAudioSource.h"
#include "Core/Utilities/VelotrineError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::GeneratedAudioSource;

float tone(qsizetype frame, int) { return 0.5f * float(std::sin(double(frame) * 0.05)) * float(1 + frame % 7) / 7.0f; }

TEST(WaveformGenerator, binCount_isAtLeast32_andTheLoudestBinIsExactlyOne)
{
    for (const auto& [requested, produced] : { std::pair { 10, 32 }, { 32, 32 }, { 256, 256 } }) {
        GeneratedAudioSource source(48000 * 3, 1, 3.0, tone);
        const auto waveform = WaveformGenerator::fromSource(source, requested);
        ASSERT_EQ(waveform.samples.size(), std::size_t(produced));
        EXPECT_EQ(*std::max_element(waveform.samples.begin(), waveform.samples.end()), 1.0f);
        EXPECT_GE(*std::min_element(waveform.samples.begin(), waveform.samples.end()), 0.0f);
        EXPECT_EQ(waveform.duration, 3.0);
    }
}

TEST(WaveformGenerator, tenMinutesAt256Bins_startsAt14062AndNeverHoldsMoreThan4097Blocks)
{
    WaveformGenerator::Accumulator accumulator(256, 600.0);
    EXPECT_EQ(accumulator.blockLength(), 14062);
    GeneratedAudioSource source(48000 * 600, 1, 600.0, tone);
    std::vector<float> buffer(65536);
    while (const qsizetype frames = source.read(buffer.data(), qsizetype(buffer.size())))
        accumulator.add(buffer.data(), frames);
    EXPECT_LE(accumulator.largestBlockCount(), 4097);
    EXPECT_GE(accumulator.largestBlockCount(), 2048);
    EXPECT_EQ(accumulator.finish().size(), 256u);
}

TEST(WaveformGenerator, longerTrackThanItsHeaderSays_halvesTheBlockList)
{
    // The header claims 1 s but ten are decoded: the block length doubles as the list fills.
    WaveformGenerator::Accumulator accumulator(32, 1.0);
    const qsizetype initial = accumulator.blockLength();
    GeneratedAudioSource source(48000 * 10, 1, 1.0, tone);
    std::vector<float> buffer(4096);
    while (const qsizetype frames = source.read(buffer.data(), qsizetype(buffer.size())))
        accumulator.add(buffer.data(), frames);
    EXPECT_GT(accumulator.blockLength(), initial);
    EXPECT_LE(accumulator.largestBlockCount(), 16 * 32 + 1);
}

TEST(WaveformGenerator, fewerBlocksThanBins_repeatsBlocksAcrossNeighbours)
{
    // 200 samples in blocks of 64: peaks 0.1, 0.2, 0.4 and a partial block of 0.8.
    GeneratedAudioSource source(200, 1, 0.0001, [](qsizetype frame, int) {
        return frame < 64 ? 0.1f : frame < 128 ? -0.2f : frame < 192 ? 0.4f : 0.8f;
    });
    const auto waveform = WaveformGenerator::fromSource(source, 32);
    EXPECT_EQ(waveform.duration, 0.001);
    ASSERT_EQ(waveform.samples.size(), 32u);
    for (int k = 0; k < 32; ++k) {
        const float expected = k < 8 ? 0.125f : k < 16 ? 0.25f : k < 24 ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(waveform.samples[std::size_t(k)], expected) << k;
    }
}

TEST(WaveformGenerator, silenceAndMissingAudio_giveNoValues)
{
    GeneratedAudioSource quiet(48000, 1, 1.0, [](qsizetype, int) { return 0.0039f; });
    const auto silent = WaveformGenerator::fromSource(quiet, 64);
    EXPECT_TRUE(silent.samples.empty());
    EXPECT_EQ(silent.duration, 1.0);

    WaveformGenerator generator(
        [](const QString&, AudioSampleChannels) { return std::unique_ptr<AudioSampleSource>(); });
    EXPECT_EQ(generator.generate(QStringLiteral("/x.mov"), 64).result(), WaveformGenerator::Waveform {});
}

TEST(WaveformGenerator, openerErrors_reachTheCallerUnchanged)
{
    WaveformGenerator generator(
        [](const QString& path, AudioSampleChannels channels) -> std::unique_ptr<AudioSampleSource> {
            EXPECT_EQ(channels, AudioSampleChannels::mono);
            throw VelotrineError::missingMedia(path);
        });
    QFuture<WaveformGenerator::Waveform> future = generator.generate(QStringLiteral("/gone.m4a"), 64);
    try {
        future.waitForFinished();
        future.result();
        FAIL() << "expected a failure";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error, VelotrineError::missingMedia(QStringLiteral("/gone.m4a")));
    }
}

} // namespace
} // namespace velotrine
