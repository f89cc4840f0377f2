#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/AudioStreamCopy.h"
#include "Platform/Media/ComposedMovieEncoder.h"
#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MovieInspector.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace velotrine {
namespace {

constexpr CompositionTicks kMovieTicks = 1800; // 3 s
// AAC's 1024-sample packets meet the 80-sample ticks every 5120 samples.
constexpr CompositionTicks kPacketTicks = 64;
constexpr int kSamplesPerTick = 80;
constexpr int kPacketSamples = 1024;

enum class Sound { recording, at44kHz, at256kbits, mono, twoSeconds };

// The sources, written once: a recording (video with 48 kHz stereo AAC at 128 kbit/s, as the
// recorder writes) and sound files that differ from it in one way each.
class AudioStreamCopyRoad : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const auto write = [](const QString& name, bool video, auto adjust) {
            TestPatternOptions options;
            options.durationSeconds = 3;
            options.hasVideo = video;
            options.size = QSize(160, 120);
            options.audio = TestPatternAudio::aac;
            // Beeps over a quieter tone, so every packet carries something of its own.
            options.toneEnvelope = [](double t) { return std::fmod(t, 0.5) < 0.12 ? 1.0 : 0.25; };
            adjust(options);
            const QString path = s_dir->filePath(name);
            writeTestPattern(path, options);
            return path;
        };
        s_paths[int(Sound::recording)] = write(QStringLiteral("recording.mp4"), true, [](TestPatternOptions&) {});
        s_paths[int(Sound::at44kHz)]
            = write(QStringLiteral("44k.m4a"), false, [](TestPatternOptions& o) { o.sampleRate = 44100; });
        s_paths[int(Sound::at256kbits)] = write(QStringLiteral("256k.m4a"), false, [](TestPatternOptions& o) {
            // Noise under the tone takes every bit the encoder is given.
            o.audioBitRate = 256000;
            o.toneEnvelope = [](double t) {
                std::uint32_t x = std::uint32_t(std::llround(t * 48000)) * 2654435761u;
                x ^= x >> 15;
                x *= 2246822519u;
                x ^= x >> 13;
                return 0.6 + 0.4 * (double(x & 0xffff) / 32768.0 - 1.0);
            };
        });
        s_paths[int(Sound::mono)]
            = write(QStringLiteral("mono.m4a"), false, [](TestPatternOptions& o) { o.channelCount = 1; });
        s_paths[int(Sound::twoSeconds)]
            = write(QStringLiteral("short.m4a"), false, [](TestPatternOptions& o) { o.durationSeconds = 2; });
    }

    static void TearDownTestSuite() { s_dir.reset(); }

    static QString path(Sound sound) { return s_paths[int(sound)]; }
    static int audioStream(Sound sound)
    {
        return FFmpegMediaProbe().probe(path(sound)).firstTrack(MediaTrackKind::audio)->streamIndex;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_paths[5];
};

// How one export's sound is laid out, and which road it must take.
struct SoundCase {
    const char* name;
    Sound sound = Sound::recording;
    CompositionTimeRange source { 0, kMovieTicks }; // of the sound file
    CompositionTicks at = 0; // where it plays
    CompositionTicks playsFor = 0; // 0: at its own speed
    AudioMix (*mix)(int trackId) = nullptr; // on the sound's track
    bool secondSound = false; // the recording's sound once more, on a track of its own
    std::optional<CompositionTimeRange> range; // of the export
    bool copied = false;
    double copiedSeconds = 0; // the copied sound's length
};

AudioMix mixOf(AudioMixInputParameters parameters) { return AudioMix { { std::move(parameters) } }; }

const SoundCase kCases[] = {
    { "the whole recording", Sound::recording, { 0, kMovieTicks }, 0, 0, nullptr, false, std::nullopt, true, 3.0 },
    { "the builder's flat volume, silence after the sound", Sound::recording, { 0, kMovieTicks }, 0, 0,
        [](int track) {
            AudioMixInputParameters parameters(track);
            parameters.setVolumeRamp(1.0f, 1.0f, { 0, kMovieTicks });
            parameters.setVolume(0.0f, kMovieTicks);
            return mixOf(parameters);
        },
        false, std::nullopt, true, 3.0 },
    { "half the volume", Sound::recording, { 0, kMovieTicks }, 0, 0,
        [](int track) {
            AudioMixInputParameters parameters(track);
            parameters.setVolume(0.5f, 0);
            return mixOf(parameters);
        },
        false, std::nullopt, false, 0 },
    { "a fade in", Sound::recording, { 0, kMovieTicks }, 0, 0,
        [](int track) {
            AudioMixInputParameters parameters(track);
            parameters.setVolumeRamp(0.0f, 1.0f, { 0, 300 });
            return mixOf(parameters);
        },
        false, std::nullopt, false, 0 },
    { "a second sound", Sound::recording, { 0, kMovieTicks }, 0, 0, nullptr, true, std::nullopt, false, 0 },
    { "a range from a packet boundary a long way in", Sound::recording, { 0, kMovieTicks }, 0, 0, nullptr, false,
        CompositionTimeRange { 12 * kPacketTicks, 600 }, true, 1.0 },
    { "a range from a packet boundary near the start", Sound::recording, { 0, kMovieTicks }, 0, 0, nullptr, false,
        CompositionTimeRange { 6 * kPacketTicks, 600 }, true, 1.0 },
    { "a range from inside a packet", Sound::recording, { 0, kMovieTicks }, 0, 0, nullptr, false,
        CompositionTimeRange { 600, 600 }, false, 0 },
    { "a range ending inside the sound", Sound::recording, { 0, kMovieTicks }, 0, 0, nullptr, false,
        CompositionTimeRange { 0, 1201 }, true, 1201.0 / 600 },
    { "another sample rate", Sound::at44kHz, { 0, kMovieTicks }, 0, 0, nullptr, false, std::nullopt, false, 0 },
    { "a higher bit rate", Sound::at256kbits, { 0, kMovieTicks }, 0, 0, nullptr, false, std::nullopt, false, 0 },
    { "one channel", Sound::mono, { 0, kMovieTicks }, 0, 0, nullptr, false, std::nullopt, false, 0 },
    { "a speed change", Sound::recording, { 0, 1500 }, 0, kMovieTicks, nullptr, false, std::nullopt, false, 0 },
    { "sound from later than the start", Sound::recording, { 2 * kPacketTicks, 1600 }, kPacketTicks, 0, nullptr, false,
        std::nullopt, false, 0 },
    { "a clip cut inside a packet, then silence", Sound::recording, { 0, 1200 }, 0, 0, nullptr, false, std::nullopt,
        false, 0 },
    { "a clip cut on a packet boundary, then silence", Sound::recording, { 0, 18 * kPacketTicks }, 0, 0, nullptr, false,
        std::nullopt, true, 18 * kPacketTicks / 600.0 },
    { "a clip trimmed from a packet boundary to the file's end", Sound::recording,
        { 6 * kPacketTicks, kMovieTicks - 6 * kPacketTicks }, 0, 0, nullptr, false, std::nullopt, true,
        (kMovieTicks - 6 * kPacketTicks) / 600.0 },
    { "sound that ends before the picture", Sound::twoSeconds, { 0, 1200 }, 0, 0, nullptr, false, std::nullopt, true,
        2.0 },
};

std::vector<float> readAllOf(CompositionAudioReader& reader)
{
    std::vector<float> samples;
    std::vector<float> chunk(4096 * 2);
    while (const qsizetype got = reader.read(chunk.data(), 4096))
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * 2);
    return samples;
}

std::vector<float> decodedSound(const QString& path, std::size_t frames)
{
    AudioFileReader reader(path, AudioReaderChannels::stereo);
    std::vector<float> samples(frames * 2);
    samples.resize(std::size_t(reader.read(samples.data(), qsizetype(frames))) * 2);
    return samples;
}

// Signal to noise of `decoded` against `reference`, in dB.
double snrDecibels(const std::vector<float>& reference, const std::vector<float>& decoded)
{
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double got = i < decoded.size() ? decoded[i] : 0.0;
        signal += double(reference[i]) * reference[i];
        noise += (got - reference[i]) * (got - reference[i]);
    }
    return 10 * std::log10(signal / std::max(noise, 1e-30));
}

TEST_F(AudioStreamCopyRoad, oneSourceAsTheExportWritesItIsCopiedAndEverythingElseEncodedAsBefore)
{
    const QString video = path(Sound::recording);
    const int videoStream = FFmpegMediaProbe().probe(video).firstTrack(MediaTrackKind::video)->streamIndex;
    int index = 0;
    for (const SoundCase& item : kCases) {
        SCOPED_TRACE(item.name);
        Composition composition;
        composition.addTrack(CompositionMediaType::video).insertTimeRange(video, videoStream, { 0, kMovieTicks }, 0);
        CompositionTrack& sound = composition.addTrack(CompositionMediaType::audio);
        sound.insertTimeRange(path(item.sound), audioStream(item.sound), item.source, item.at);
        if (item.playsFor > 0)
            sound.scaleTimeRange({ item.at, item.source.duration }, item.playsFor);
        if (item.secondSound)
            composition.addTrack(CompositionMediaType::audio)
                .insertTimeRange(video, audioStream(Sound::recording), { 0, kMovieTicks }, 0);
        const AudioMix mix = item.mix ? item.mix(sound.trackId()) : AudioMix {};

        SourcePassthroughRenderer renderer(1);
        ComposedMovieJob job;
        job.composition = composition;
        if (item.mix)
            job.audioMix = mix;
        job.renderer = &renderer;
        job.destination = s_dir->filePath(QStringLiteral("out%1.mp4").arg(index++));
        job.size = QSize(160, 120);
        job.durationSeconds = compositionSeconds(kMovieTicks);
        job.timeRange = item.range;
        const ComposedMovieStatistics statistics = ComposedMovieEncoder::write(job);
        EXPECT_TRUE(statistics.hasAudio);
        EXPECT_EQ(statistics.audioCopied, item.copied);
        EXPECT_EQ(statistics.framesWritten,
            ComposedMovieEncoder::frameCount(compositionSeconds(item.range ? item.range->duration : kMovieTicks), 30));

        const auto movie = test::inspectMovie(job.destination);
        ASSERT_TRUE(movie && movie->audio);
        EXPECT_EQ(movie->audio->codecName, "aac");
        EXPECT_EQ(movie->audio->sampleRate, 48000);
        EXPECT_EQ(movie->audio->channels, 2);

        // What the encode road mixes: the sound the export must hold.
        const CompositionTimeRange span = item.range.value_or(CompositionTimeRange { 0, kMovieTicks });
        CompositionAudioReader mixed(composition, mix, span);
        const std::vector<float> reference = readAllOf(mixed);
        const std::vector<float> decoded = decodedSound(job.destination, reference.size() / 2);
        const MediaTrack* written = FFmpegMediaProbe().probe(job.destination).firstTrack(MediaTrackKind::audio);
        ASSERT_TRUE(written);
        EXPECT_NEAR(written->startSeconds, 0.0, 1e-6);
        if (!item.copied) {
            EXPECT_NEAR(written->durationSeconds, compositionSeconds(span.duration), 0.001);
            const double snr = snrDecibels(reference, decoded);
            EXPECT_GT(snr, 15.0); // the noise of the bit-rate case codes at 17 dB, a tone at 40 or more
            continue;
        }

        // The copy: the source's own packets from the one before the start, timed from it,
        // the last cut to the sound's end, whose sound is what the mix would have been.
        const std::int64_t startSample = (item.source.start + span.start - item.at) * kSamplesPerTick;
        const std::int64_t copiedFrames = std::llround(item.copiedSeconds * 48000);
        const std::int64_t endSample = startSample + copiedFrames;
        EXPECT_NEAR(written->durationSeconds, item.copiedSeconds, 0.001);
        const auto source = test::audioPacketsOf(path(item.sound));
        const auto output = test::audioPacketsOf(job.destination);
        ASSERT_TRUE(source && output);
        ASSERT_EQ(source->timeBaseDenominator, 48000);
        ASSERT_EQ(output->timeBaseDenominator, 48000);
        std::vector<test::AudioPacket> expected;
        for (const test::AudioPacket& packet : source->packets) {
            if (packet.pts >= startSample - kPacketSamples && packet.pts < endSample)
                expected.push_back(packet);
        }
        ASSERT_EQ(output->packets.size(), expected.size());
        int different = 0;
        std::int64_t outputFrames = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            different += output->packets[i].bytes != expected[i].bytes
                || output->packets[i].pts != expected[i].pts - startSample;
            outputFrames += output->packets[i].duration;
        }
        EXPECT_EQ(different, 0);
        EXPECT_EQ(output->packets.front().pts, -kPacketSamples);
        // The edit list keeps exactly the copied samples, to the last.
        EXPECT_EQ(outputFrames - kPacketSamples, copiedFrames);
        // Noise substitution in AAC draws from a generator the decoder carries along, so two
        // decodes that start at other packets differ a little in the noisy bands.
        ASSERT_GE(decoded.size(), std::size_t(copiedFrames) * 2);
        float largest = 0;
        for (std::size_t i = 0; i < std::size_t(copiedFrames) * 2; ++i)
            largest = std::max(largest, std::abs(decoded[i] - reference[i]));
        EXPECT_LT(largest, 1e-3f);
        EXPECT_TRUE(std::all_of(reference.begin() + copiedFrames * 2, reference.end(), [](float v) { return v == 0; }));
    }
}

// The Qt messages logged while it lives.
class LogCapture {
public:
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::keep); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    static QStringList messages()
    {
        const QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const QMutexLocker lock(&s_mutex);
        s_messages.append(message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

// A sound the copy takes, AAC-LC as the export writes it, whose packet at `pts` (the first a
// copy from the next packet on writes) opens with the sync bits of an ADTS header that is none:
// the MP4 muxer runs a stream that starts so through its ADTS filter, which refuses it. The
// decoder skips that one packet.
QString soundTheMuxerRefusesFrom(const QString& path, std::int64_t pts)
{
    TestPatternOptions options;
    options.durationSeconds = 3;
    options.hasVideo = false;
    options.audio = TestPatternAudio::aac;
    writeTestPattern(path, options);
    std::int64_t position = -1;
    {
        const ffmpeg::InputContext input = ffmpeg::openMediaInput(path);
        ffmpeg::Packet packet = ffmpeg::makePacket();
        while (position < 0 && av_read_frame(input.get(), packet.get()) >= 0) {
            if (packet->pts == pts)
                position = packet->pos;
            av_packet_unref(packet.get());
        }
    }
    QFile file(path);
    if (position < 0 || !file.open(QIODevice::ReadWrite) || !file.seek(position))
        return {};
    // The sync word, then a sample-rate index (15) that no ADTS header has.
    return file.write(QByteArray("\xff\xf1\x7c", 3)) == 3 ? path : QString();
}

TEST_F(AudioStreamCopyRoad, aCopiedSoundTheContainerRefusesIsEncodedInstead)
{
    // From a packet boundary a long way in, so the packet before it is the first copied.
    const CompositionTimeRange span { 12 * kPacketTicks, 600 };
    const std::int64_t firstCopied = span.start * kSamplesPerTick - kPacketSamples;
    const QString sound = soundTheMuxerRefusesFrom(s_dir->filePath(QStringLiteral("refused.m4a")), firstCopied);
    ASSERT_FALSE(sound.isEmpty());
    const int soundStream = FFmpegMediaProbe().probe(sound).firstTrack(MediaTrackKind::audio)->streamIndex;
    const QString video = path(Sound::recording);
    const int videoStream = FFmpegMediaProbe().probe(video).firstTrack(MediaTrackKind::video)->streamIndex;
    Composition composition;
    composition.addTrack(CompositionMediaType::video).insertTimeRange(video, videoStream, { 0, kMovieTicks }, 0);
    composition.addTrack(CompositionMediaType::audio).insertTimeRange(sound, soundStream, { 0, kMovieTicks }, 0);
    // The copy is chosen up front: only the muxer says no.
    const auto copySpan = audioStreamCopySpan(composition, AudioMix {}, span);
    ASSERT_TRUE(copySpan);
    ASSERT_TRUE(AudioStreamCopy::open(*copySpan, AudioEncoderSettings {}));

    for (const char* container : { "out-refused.mp4", "out-refused.mov" }) {
        SCOPED_TRACE(container);
        SourcePassthroughRenderer renderer(1);
        ComposedMovieJob job;
        job.composition = composition;
        job.renderer = &renderer;
        job.destination = s_dir->filePath(QString::fromLatin1(container));
        job.settings.container
            = QByteArray(container).endsWith(".mov") ? ExportSettings::Container::mov : ExportSettings::Container::mp4;
        job.size = QSize(160, 120);
        job.durationSeconds = compositionSeconds(kMovieTicks);
        job.timeRange = span;
        const LogCapture log;
        ComposedMovieStatistics statistics;
        ASSERT_NO_THROW(statistics = ComposedMovieEncoder::write(job));
        EXPECT_TRUE(statistics.hasAudio);
        EXPECT_FALSE(statistics.audioCopied);
        EXPECT_EQ(statistics.audioCopySeconds, 0.0); // no copy in the stages either
        EXPECT_EQ(statistics.framesWritten, 30);
        EXPECT_TRUE(LogCapture::messages().join(u'\n').contains(QStringLiteral("so it is encoded")))
            << LogCapture::messages().join(u'\n').toStdString();

        const auto movie = test::inspectMovie(job.destination);
        ASSERT_TRUE(movie && movie->audio);
        EXPECT_EQ(movie->audio->codecName, "aac");
        EXPECT_EQ(movie->audio->channels, 2);
        const MediaTrack* written = FFmpegMediaProbe().probe(job.destination).firstTrack(MediaTrackKind::audio);
        ASSERT_TRUE(written);
        EXPECT_NEAR(written->durationSeconds, 1.0, 0.001);
        CompositionAudioReader mixed(composition, AudioMix {}, span);
        const std::vector<float> reference = readAllOf(mixed);
        EXPECT_GT(snrDecibels(reference, decodedSound(job.destination, reference.size() / 2)), 15.0);
    }
}

} // namespace
} // namespace velotrine
