#include "Platform/Media/AudioFileSampleSource.h"

#include "Core/Audio/AudioEnergyEnvelope.h"
#include "Core/Audio/WaveformGenerator.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

// Short clicks of a 2 kHz tone at 1 s and 2 s over near silence.
double bursts(double seconds)
{
    for (double at : { 1.0, 2.0 }) {
        if (seconds >= at && seconds < at + 0.03)
            return 1.0;
    }
    return 0.002;
}

TEST(AudioFileSampleSource, envelopeOf44kFile_findsTheBurstsAtTheirRealTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bursts.wav"));
    TestPatternOptions options;
    options.hasVideo = false;
    options.audio = TestPatternAudio::pcm;
    options.sampleRate = 44100;
    options.channelCount = 2;
    options.durationSeconds = 3.0;
    options.toneHz = 2000;
    options.toneAmplitude = 0.8;
    options.toneEnvelope = bursts;
    writeTestPattern(path, options);

    const auto envelope = AudioEnergyEnvelope::load(path, 0.01, openAudioSampleSource);
    EXPECT_NEAR(envelope.duration, 3.0, 0.01);
    EXPECT_NEAR(double(envelope.energies.size()), 300.0, 1.0);
    const auto second = envelope.nearestTransient(2.0, 0.1);
    ASSERT_TRUE(second);
    EXPECT_LE(std::fabs(*second - 2.0), envelope.hopSeconds + 1e-9) << *second;
    const auto first = envelope.nearestTransient(1.05, 0.1);
    ASSERT_TRUE(first);
    EXPECT_LE(std::fabs(*first - 1.0), envelope.hopSeconds + 1e-9) << *first;
    const auto onset = envelope.lastOnset(2.5, 1.5, 2.5);
    ASSERT_TRUE(onset);
    EXPECT_NEAR(*onset, 2.0, envelope.hopSeconds + 1e-9);
}

TEST(AudioFileSampleSource, waveformOfAMovie_hasTheRequestedBinsAndItsDuration)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("tone.mp4"));
    TestPatternOptions options;
    options.audio = TestPatternAudio::aac;
    options.durationSeconds = 2.0;
    options.size = QSize(64, 48);
    writeTestPattern(movie, options);

    WaveformGenerator generator(openAudioSampleSource);
    const auto waveform = generator.generate(movie, 10).result();
    ASSERT_EQ(waveform.samples.size(), 32u);
    EXPECT_EQ(*std::max_element(waveform.samples.begin(), waveform.samples.end()), 1.0f);
    EXPECT_NEAR(waveform.duration, 2.0, 0.1);

    const QString silent = dir.filePath(QStringLiteral("silent.mp4"));
    options.audio = TestPatternAudio::none;
    writeTestPattern(silent, options);
    EXPECT_EQ(generator.generate(silent, 64).result(), WaveformGenerator::Waveform {});
    EXPECT_TRUE(AudioEnergyEnvelope::load(silent, 0.01, openAudioSampleSource).energies.empty());

    EXPECT_THROW(generator.generate(dir.filePath(QStringLiteral("missing.m4a")), 64).result(), VelotrineError);
}

} // namespace
} // namespace velotrine
