#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velotrine {
namespace {

constexpr double kBeepStart = 1.0;
constexpr double kBeepEnd = 1.5;

class AudioFileReaderTest : public ::testing::Test {
protected:
    // A 2 s file: silence, a 1 kHz beep over [1.0, 1.5), silence.
    QString beep(const QString& name, TestPatternAudio audio, int sampleRate, int channels)
    {
        TestPatternOptions options;
        options.hasVideo = false;
        options.audio = audio;
        options.sampleRate = sampleRate;
        options.channelCount = channels;
        options.toneHz = 1000;
        options.toneAmplitude = 0.5;
        options.toneEnvelope = [](double t) { return t >= kBeepStart && t < kBeepEnd ? 1.0 : 0.0; };
        const QString path = m_dir.filePath(name);
        writeTestPattern(path, options);
        return path;
    }

    static std::vector<float> readAll(AudioFileReader& reader, qsizetype chunkFrames)
    {
        std::vector<float> all;
        for (;;) {
            const std::vector<float> chunk = reader.read(chunkFrames);
            EXPECT_LE(chunk.size(), std::size_t(chunkFrames * reader.channelCount()));
            if (chunk.empty())
                break;
            all.insert(all.end(), chunk.begin(), chunk.end());
        }
        return all;
    }

    // Index of the first frame whose first channel is louder than 0.1.
    static qsizetype onset(const std::vector<float>& samples, int channels)
    {
        for (std::size_t i = 0; i < samples.size(); i += std::size_t(channels)) {
            if (std::abs(samples[i]) > 0.1f)
                return qsizetype(i) / channels;
        }
        return -1;
    }

    static float peak(const std::vector<float>& samples, std::size_t from, std::size_t to)
    {
        float largest = 0;
        for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
            largest = std::max(largest, std::abs(samples[i]));
        return largest;
    }

    QTemporaryDir m_dir;
};

TEST_F(AudioFileReaderTest, read_resamplesTo48kHzStereo_withTheBeepInPlace)
{
    struct Case {
        const char* name;
        TestPatternAudio audio;
        int sampleRate;
        int channels;
        int onsetTolerance;
        int lengthTolerance;
    };
    // AAC adds coding delay and a padded last frame; PCM is exact.
    const Case cases[] = {
        { "beep-44k.m4a", TestPatternAudio::aac, 44100, 2, 48, 2300 },
        { "beep-48k.wav", TestPatternAudio::pcm, 48000, 2, 2, 0 },
        { "beep-22k-mono.mov", TestPatternAudio::pcm, 22050, 1, 6, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioFileReader reader(
            beep(QString::fromLatin1(c.name), c.audio, c.sampleRate, c.channels), AudioReaderChannels::stereo);
        EXPECT_EQ(reader.channelCount(), 2);
        EXPECT_NEAR(reader.durationSeconds(), 2.0, 0.05);
        const std::vector<float> samples = readAll(reader, 1000);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(reader.read(100).size(), 0u);
        EXPECT_NEAR(double(samples.size() / 2), 96000.0, c.lengthTolerance);
        EXPECT_NEAR(double(onset(samples, 2)), kBeepStart * 48000, c.onsetTolerance);
        // Silence before, the tone at full level in both channels (mono input is not
        // lowered when it is spread over two), silence after.
        EXPECT_LT(peak(samples, 0, 2 * 47000), 0.01f);
        EXPECT_NEAR(peak(samples, 2 * 50000, 2 * 70000), 0.5f, 0.03f);
        EXPECT_FLOAT_EQ(samples[2 * 60000], samples[2 * 60000 + 1]);
        EXPECT_LT(peak(samples, 2 * 75000, samples.size()), 0.01f);
    }
}

TEST_F(AudioFileReaderTest, monoOutput_isTheAverageOfTheChannels)
{
    AudioFileReader reader(
        beep(QStringLiteral("stereo.wav"), TestPatternAudio::pcm, 48000, 2), AudioReaderChannels::mono);
    EXPECT_EQ(reader.channelCount(), 1);
    const std::vector<float> samples = readAll(reader, 4096);
    ASSERT_EQ(samples.size(), 96000u);
    EXPECT_NEAR(peak(samples, 50000, 70000), 0.5f, 0.01f);
}

TEST_F(AudioFileReaderTest, seek_startsTheNextReadAtThatTime_sampleExact)
{
    const QString path = beep(QStringLiteral("beep.wav"), TestPatternAudio::pcm, 48000, 1);
    AudioFileReader reader(path, AudioReaderChannels::mono);
    (void)reader.read(70000); // past the beep: seeking back must not keep stale samples
    reader.seek(0.5);
    EXPECT_DOUBLE_EQ(reader.positionSeconds(), 0.5);
    const std::vector<float> fromHalf = readAll(reader, 333);
    EXPECT_EQ(fromHalf.size(), 72000u);
    // The beep's sine starts at 0: its second sample (0.129) is the first above 0.1.
    EXPECT_EQ(onset(fromHalf, 1), 24000 + 2);
    EXPECT_DOUBLE_EQ(reader.positionSeconds(), 2.0);

    // Reading in different chunk sizes gives the same samples.
    reader.seek(1.2);
    const std::vector<float> small = readAll(reader, 777);
    reader.seek(1.2);
    const std::vector<float> large = readAll(reader, 48000);
    EXPECT_EQ(small, large);
    EXPECT_EQ(small.size(), std::size_t(0.8 * 48000));
    EXPECT_GT(std::abs(small[100]), 0.0f); // inside the beep
}

TEST_F(AudioFileReaderTest, seekInCompressedAudio_landsWithinAFewSamples)
{
    AudioFileReader reader(
        beep(QStringLiteral("beep.m4a"), TestPatternAudio::aac, 48000, 2), AudioReaderChannels::stereo);
    reader.seek(0.75);
    const std::vector<float> samples = readAll(reader, 2048);
    EXPECT_NEAR(double(onset(samples, 2)), (kBeepStart - 0.75) * 48000, 48);
}

TEST_F(AudioFileReaderTest, seekNearTheStartOfCompressedAudio_keepsTheFirstSamples)
{
    // A tone from the first sample: a seek to 0, or to a time just after it, reads what
    // reading from the open does, without losing the encoder's priming length of sound (AAC's
    // noise substitution draws from a generator a seek does not reset: a little difference).
    TestPatternOptions options;
    options.hasVideo = false;
    options.durationSeconds = 0.5;
    options.audio = TestPatternAudio::aac;
    const QString path = m_dir.filePath(QStringLiteral("tone.m4a"));
    writeTestPattern(path, options);
    AudioFileReader reader(path, AudioReaderChannels::stereo);
    const std::vector<float> opened = reader.read(6000);
    ASSERT_EQ(opened.size(), 12000u);
    ASSERT_GT(peak(opened, 0, 2048), 0.1f);
    for (const double seconds : { 0.0, 0.05 }) {
        reader.seek(seconds);
        const std::vector<float> sought = reader.read(3000);
        ASSERT_EQ(sought.size(), 6000u);
        const std::size_t from = std::size_t(seconds * 48000) * 2;
        float largest = 0;
        for (std::size_t i = 0; i < sought.size(); ++i)
            largest = std::max(largest, std::abs(sought[i] - opened[from + i]));
        EXPECT_LT(largest, 1e-3f) << seconds;
    }
}

TEST_F(AudioFileReaderTest, open_fails_whenTheFileHasNoAudio)
{
    TestPatternOptions options;
    options.durationSeconds = 0.2;
    const QString path = m_dir.filePath(QStringLiteral("silent.mp4"));
    writeTestPattern(path, options);
    try {
        AudioFileReader reader(path, AudioReaderChannels::stereo);
        FAIL() << "a file without audio must not open";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::missingMedia);
        EXPECT_TRUE(error.payload().contains(QStringLiteral("no audio stream")));
    }
    EXPECT_THROW(AudioFileReader(path, AudioReaderChannels::mono, 0), VelotrineError); // stream 0 is video
}

} // namespace
} // namespace velotrine
