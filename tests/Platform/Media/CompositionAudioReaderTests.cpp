#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velotrine {
namespace {

QString writeTone(const QTemporaryDir& dir, double seconds, double hz = 440)
{
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    TestPatternOptions options;
    options.hasVideo = false;
    options.durationSeconds = seconds;
    options.audio = TestPatternAudio::pcm;
    options.toneHz = hz;
    options.toneAmplitude = 0.5;
    writeTestPattern(path, options);
    return path;
}

std::vector<float> readAll(CompositionAudioReader& reader)
{
    std::vector<float> samples;
    std::vector<float> chunk(777 * 2); // an odd chunk size crosses every boundary somewhere
    for (;;) {
        const qsizetype got = reader.read(chunk.data(), 777);
        if (got == 0)
            break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * 2);
    }
    return samples;
}

double readerRms(const std::vector<float>& stereo, double fromSeconds, double toSeconds)
{
    const auto from = size_t(fromSeconds * 48000) * 2;
    const auto to = std::min(stereo.size(), size_t(toSeconds * 48000) * 2);
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(stereo[i]) * stereo[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Rising zero crossings of the left channel per second.
double frequency(const std::vector<float>& stereo, double fromSeconds, double toSeconds)
{
    int crossings = 0;
    for (size_t i = size_t(fromSeconds * 48000) + 1; i < size_t(toSeconds * 48000) && i * 2 < stereo.size(); ++i) {
        if (stereo[(i - 1) * 2] < 0 && stereo[i * 2] >= 0)
            ++crossings;
    }
    return crossings / (toSeconds - fromSeconds);
}

TEST(CompositionAudioReader, mixesTracksWithVolumeStepsRampsAndExactSegmentBoundaries)
{
    QTemporaryDir dir;
    const QString tone = writeTone(dir, 4);
    Composition composition;
    CompositionTrack& track = composition.addTrack(CompositionMediaType::audio);
    track.insertEmptyTimeRange({ 0, 300 }); // 0.5 s of silence
    track.insertTimeRange(tone, 0, { 0, 1500 }, 300); // 2.5 s of tone
    AudioMix mix;
    AudioMixInputParameters parameters(track.trackId());
    parameters.setVolume(1.0f, 0);
    parameters.setVolumeRamp(1.0f, 0.0f, { 1200, 600 }); // fades out over 2...3 s
    mix.inputParameters.push_back(parameters);

    CompositionAudioReader reader(composition, mix);
    ASSERT_TRUE(reader.hasAudio());
    EXPECT_EQ(reader.totalFrames(), 3 * 48000);
    const std::vector<float> samples = readAll(reader);
    ASSERT_EQ(samples.size(), size_t(3 * 48000 * 2));
    // Nothing before the segment's first sample; the tone from exactly 0.5 s on.
    for (size_t i = 0; i < 24000; ++i)
        ASSERT_EQ(samples[i * 2], 0.0f) << i;
    const double full = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(readerRms(samples, 0.6, 1.9), full, 0.02);
    EXPECT_NEAR(readerRms(samples, 2.45, 2.55), full / 2, 0.03); // half way down the ramp
    EXPECT_LT(readerRms(samples, 2.98, 3.0), 0.02);
}

TEST(CompositionAudioReader, aRangeStartsInsideASegmentAtItsSourceTime)
{
    QTemporaryDir dir;
    const QString tone = writeTone(dir, 4);
    Composition composition;
    composition.addTrack(CompositionMediaType::audio).insertTimeRange(tone, 0, { 0, 2400 }, 0);
    CompositionAudioReader whole(composition, {});
    const std::vector<float> all = readAll(whole);
    CompositionAudioReader part(composition, {}, CompositionTimeRange { 600, 600 });
    const std::vector<float> range = readAll(part);
    ASSERT_EQ(range.size(), size_t(48000 * 2));
    for (size_t i = 0; i < range.size(); i += 997)
        ASSERT_NEAR(range[i], all[48000 * 2 + i], 1e-5) << i;
}

TEST(CompositionAudioReader, speedChangesResampleOrKeepThePitch)
{
    QTemporaryDir dir;
    const QString tone = writeTone(dir, 5);
    for (const bool keepsPitch : { false, true }) {
        Composition composition;
        // 4 s of source played in 2 s: double speed.
        composition.addTrack(CompositionMediaType::audio).insertTimeRange(tone, 0, { 0, 2400 }, 0, keepsPitch);
        composition.track(1)->scaleTimeRange({ 0, 2400 }, 1200);
        CompositionAudioReader reader(composition, {});
        const std::vector<float> samples = readAll(reader);
        ASSERT_EQ(samples.size(), size_t(2 * 48000 * 2));
        EXPECT_NEAR(frequency(samples, 0.3, 1.7), keepsPitch ? 440 : 880, 10) << keepsPitch;
        EXPECT_GT(readerRms(samples, 0.3, 1.7), 0.25) << keepsPitch;
    }
}

TEST(CompositionAudioReader, aFileThatCannotBeReadPlaysAsSilence)
{
    Composition composition;
    composition.addTrack(CompositionMediaType::audio)
        .insertTimeRange(QStringLiteral("/nonexistent.wav"), 0, { 0, 600 }, 0);
    CompositionAudioReader reader(composition, {});
    const std::vector<float> samples = readAll(reader);
    ASSERT_EQ(samples.size(), size_t(48000 * 2));
    EXPECT_EQ(readerRms(samples, 0, 1), 0.0);
}

} // namespace
} // namespace velotrine
