#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioEncoder.h"
#include "Platform/Media/EncoderPicturePool.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MovieInspector.h"
#include "Platform/Media/MovieWriter.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace velotrine {
namespace {

constexpr QRgb kRed = 0xffd02020;
constexpr QRgb kBlue = 0xff2040d0;

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

std::vector<float> tone(int frames, int channels, int sampleRate, double frequency = 440)
{
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const float value = float(0.4 * std::sin(2 * std::numbers::pi * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}

MovieWriterSettings h264Settings(int width, int height)
{
    MovieWriterSettings settings;
    settings.container = MovieContainer::mov;
    VideoEncoderSettings video;
    video.width = width;
    video.height = height;
    video.frameRate = 30;
    video.keyFrameInterval = 30;
    video.bitRate = 2'000'000;
    settings.video = video;
    settings.audio = AudioEncoderSettings {};
    return settings;
}

bool near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

TEST(MovieWriter, writesH264MainWithoutBFramesKeyFramesEachSecondAndAac)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.mov"));
    {
        MovieWriter writer(path, h264Settings(320, 240));
        const auto audio = tone(48000 * 3, 2, 48000);
        writer.writeAudio(audio.data(), 48000 * 3);
        for (int frame = 0; frame < 90; ++frame)
            writer.writeVideo(solid(320, 240, frame < 30 ? kRed : kBlue), frame / 30.0);
        writer.finish();
        EXPECT_EQ(writer.status(), MovieWriter::Status::completed);
    }
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    EXPECT_EQ(movie->video->codecName, "h264");
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
    EXPECT_EQ(movie->video->pixelFormat, "yuv420p");
    EXPECT_EQ(movie->video->width, 320);
    EXPECT_EQ(movie->video->videoDelay, 0);
    EXPECT_EQ(movie->bFrames, 0);
    EXPECT_EQ(movie->video->colourPrimaries, AVCOL_PRI_BT709);
    EXPECT_EQ(movie->video->colourTransfer, AVCOL_TRC_BT709);
    EXPECT_EQ(movie->video->colourSpace, AVCOL_SPC_BT709);
    ASSERT_EQ(movie->videoPackets.size(), 90);
    int sinceKey = 0;
    for (const auto& packet : movie->videoPackets) {
        sinceKey = packet.key ? 0 : sinceKey + 1;
        EXPECT_LT(sinceKey, 30);
    }
    EXPECT_TRUE(movie->videoPackets.first().key);
    EXPECT_NEAR(movie->video->durationSeconds, 3.0, 0.05);
    EXPECT_EQ(movie->audio->codecName, "aac");
    EXPECT_EQ(movie->audio->sampleRate, 48000);
    EXPECT_EQ(movie->audio->channels, 2);
    EXPECT_NEAR(movie->audio->durationSeconds, 3.0, 0.05);
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 0.5)), kRed, 12));
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 2.0)), kBlue, 12));
}

TEST(MovieWriter, keepsTheGivenTimestampsAndRefusesTimesThatDoNotRise)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vfr.mp4"));
    const std::vector<double> times { 0.0, 0.1, 0.15, 0.5, 0.52, 1.3 };
    {
        MovieWriterSettings settings = h264Settings(64, 48);
        settings.container = MovieContainer::mp4;
        settings.audio.reset();
        MovieWriter writer(path, settings);
        for (double time : times)
            writer.writeVideo(solid(64, 48, kRed), time);
        EXPECT_THROW(writer.writeVideo(solid(64, 48, kRed), 1.3), VelotrineError);
        EXPECT_THROW(writer.writeVideo(solid(64, 48, kRed), 1.0), VelotrineError);
        EXPECT_EQ(writer.status(), MovieWriter::Status::writing);
        writer.writeVideo(solid(64, 48, kBlue), 1.4);
        writer.finish();
    }
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->formatName.contains("mp4"), true);
    ASSERT_EQ(movie->videoPackets.size(), qsizetype(times.size() + 1));
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(movie->videoPackets[qsizetype(i)].seconds, times[i], 1e-3) << i;
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 1.35)), kRed, 12));
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 1.45)), kBlue, 12));
}

TEST(MovieWriter, writesProRes4444WithStraightAlpha)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alpha.mov"));
    // Premultiplied half-transparent red: straight colour (255, 0, 0) at alpha 128.
    const QImage translucent = solid(64, 64, qPremultiply(qRgba(255, 0, 0, 128)));
    {
        MovieWriterSettings settings;
        settings.container = MovieContainer::mp4; // written as MOV: ProRes has no MP4 form
        VideoEncoderSettings video;
        video.codec = VideoCodec::proRes4444;
        video.width = 64;
        video.height = 64;
        settings.video = video;
        MovieWriter writer(path, settings);
        for (int frame = 0; frame < 5; ++frame)
            writer.writeVideo(translucent, frame / 30.0);
        writer.finish();
    }
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_TRUE(movie->formatName.contains("mov"));
    EXPECT_EQ(movie->video->codecName, "prores");
    EXPECT_EQ(movie->video->profile, FF_PROFILE_PRORES_4444);
    EXPECT_TRUE(movie->video->pixelFormat.startsWith("yuva444p")) << movie->video->pixelFormat.toStdString();
    const QRgb centre = test::meanCentreColour(test::movieFrameAt(path, 0));
    EXPECT_NEAR(qAlpha(centre), 128, 2);
    EXPECT_NEAR(qRed(centre), 255, 4);
    EXPECT_NEAR(qGreen(centre), 0, 4);
}

TEST(MovieWriter, fitsAPictureOfAnotherSizeCentredOnBlack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fit.mov"));
    {
        MovieWriterSettings settings = h264Settings(320, 240);
        settings.audio.reset();
        MovieWriter writer(path, settings);
        writer.writeVideo(solid(320, 240, kBlue), 0);
        writer.writeVideo(solid(200, 100, kRed), 1.0 / 30); // a window that grew wider
        writer.finish();
    }
    const QImage resized = test::movieFrameAt(path, 0.04);
    ASSERT_EQ(resized.size(), QSize(320, 240));
    EXPECT_TRUE(near(resized.pixel(160, 120), kRed, 16));
    EXPECT_TRUE(near(resized.pixel(160, 10), qRgb(0, 0, 0), 6)); // the band above the picture
    EXPECT_TRUE(near(resized.pixel(5, 120), kRed, 16)); // the width fills the frame
}

TEST(MovieWriter, temporaryFileKeepsThePreviousFileUntilFinishAndCancelLeavesNoPartial)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.mp4"));
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
    previous.close();
    MovieWriterSettings settings = h264Settings(64, 48);
    settings.container = MovieContainer::mp4;
    {
        MovieWriter writer(path, settings);
        writer.writeVideo(solid(64, 48, kRed), 0);
        writer.cancel();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "export.mp4" });
    EXPECT_EQ(QFile(path).size(), 8);
    {
        MovieWriter writer(path, settings);
        writer.writeVideo(solid(64, 48, kRed), 0);
        EXPECT_EQ(QFile(path).size(), 8);
        writer.finish();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "export.mp4" });
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video);
}

TEST(MovieWriter, fragmentedFileCutShortStillPlaysUpToItsLastFragment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.mov"));
    const QString crashed = dir.filePath(QStringLiteral("crashed.mov"));
    MovieWriterSettings settings = h264Settings(160, 120);
    settings.fragmented = true;
    settings.placement = OutputPlacement::inPlace;
    settings.failureKind = VelotrineError::Kind::recordingFailed;
    {
        MovieWriter writer(path, settings);
        const auto audio = tone(48000 * 4, 2, 48000);
        writer.writeAudio(audio.data(), 48000 * 4);
        for (int frame = 0; frame < 120; ++frame)
            writer.writeVideo(solid(160, 120, frame < 60 ? kRed : kBlue), frame / 30.0);
        // What a crash would leave: the file as it stands, never finished.
        ASSERT_TRUE(QFile::copy(path, crashed));
        writer.finish();
    }
    const auto partial = test::inspectMovie(crashed);
    ASSERT_TRUE(partial && partial->video);
    EXPECT_GE(partial->videoPackets.size(), 60);
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(crashed, 0.5)), kRed, 12));
    const auto whole = test::inspectMovie(path);
    ASSERT_TRUE(whole && whole->video && whole->audio);
    EXPECT_EQ(whole->videoPackets.size(), 120);
    EXPECT_NEAR(whole->video->durationSeconds, 4.0, 0.05);
    EXPECT_NEAR(whole->audio->durationSeconds, 4.0, 0.05);
}

// A disk that fills while a fragment goes out leaves part of a box; cut inside a fragment's
// index, the whole file would no longer open. The writer keeps only its whole fragments.
TEST(MovieWriter, aFragmentedFileWhoseDiskFillsEndsOnItsLastWholeFragment)
{
    test::SmallTmpfs disk(8 * 1024 * 1024);
    if (!disk.isMounted())
        VELOTRINE_SKIP_WITHOUT("no small tmpfs here (needs root)");
    const QString path = disk.filePath(QStringLiteral("screen.mov"));
    MovieWriterSettings settings = h264Settings(160, 120);
    settings.audio.reset();
    settings.video->preset = QStringLiteral("veryfast");
    settings.fragmented = true;
    settings.placement = OutputPlacement::inPlace;
    settings.failureKind = VelotrineError::Kind::recordingFailed;
    MovieWriter writer(path, settings);
    // Noise: every fragment spans many pages, so the disk fills inside one.
    std::mt19937 noiseSource(136);
    QImage noise(160, 120, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    auto writeFragment = [&] {
        for (int i = 0; i < 10; ++i, ++frame) {
            for (int y = 0; y < noise.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
                for (int x = 0; x < noise.width(); ++x)
                    row[x] = 0xff000000u | (noiseSource() & 0xffffffu);
            }
            writer.writeVideo(noise, frame / 30.0);
        }
        writer.flushFragment();
    };
    while (test::topLevelBoxesOf(path).types.count("moof") < 2 && frame < 600)
        writeFragment();
    ASSERT_EQ(test::topLevelBoxesOf(path).types.count("moof"), 2);
    disk.fillLeaving(0);
    bool failed = false;
    for (int fragment = 0; fragment < 50 && !failed; ++fragment) {
        try {
            writeFragment();
        } catch (const VelotrineError&) {
            failed = true;
        }
    }
    ASSERT_TRUE(failed) << "the full disk refuses a fragment";
    EXPECT_TRUE(writer.fileWriteFailed());
    const test::TopLevelBoxes boxes = test::topLevelBoxesOf(path);
    EXPECT_TRUE(boxes.endsOnABox) << "no part of a fragment is kept";
    EXPECT_GE(boxes.types.count("moof"), 2);
    const auto kept = test::inspectMovie(path);
    ASSERT_TRUE(kept && kept->video) << "the kept file opens";
    EXPECT_GE(kept->videoPackets.size(), 2);
}

// With key frames far apart (a falling-behind capture), only an explicit fragment end puts
// the pictures on disk: a copy taken after it holds every picture before it, and the sound;
// one taken without it holds none of the open fragment.
TEST(MovieWriter, anEndedFragmentIsOnDiskBeforeTheNextKeyFrame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.mov"));
    MovieWriterSettings settings = h264Settings(160, 120);
    settings.video->keyFrameInterval = 600;
    settings.video->preset = QStringLiteral("veryfast");
    settings.fragmented = true;
    settings.placement = OutputPlacement::inPlace;
    settings.failureKind = VelotrineError::Kind::recordingFailed;
    const auto audio = tone(48000 * 3, 2, 48000);
    const QString flushedCopy = dir.filePath(QStringLiteral("flushed.mov"));
    const QString plainCopy = dir.filePath(QStringLiteral("plain.mov"));
    for (const bool flush : { false, true }) {
        MovieWriter writer(path, settings);
        EXPECT_FALSE(writer.flushFragment()) << "nothing muxed yet";
        for (int frame = 0; frame < 90; ++frame) {
            writer.writeAudio(audio.data() + size_t(frame) * 1600 * 2, 1600);
            // A slow fade: no scene cut gives the encoder a key frame of its own.
            writer.writeVideo(solid(160, 120, qRgb(40 + frame * 2, 0, 0)), frame / 30.0);
        }
        if (flush) {
            EXPECT_TRUE(writer.flushFragment());
        }
        // What a kill would leave: the file as it stands, never finished.
        ASSERT_TRUE(QFile::copy(path, flush ? flushedCopy : plainCopy));
        writer.cancel();
    }
    const auto plain = test::inspectMovie(plainCopy);
    const auto flushed = test::inspectMovie(flushedCopy);
    ASSERT_TRUE(flushed && flushed->video && flushed->audio);
    // Without the flush the pictures since the last fragment are held in memory; with it only
    // the encoder's last half second of pictures is not there yet.
    const std::size_t kept = plain ? plain->videoPackets.size() : 0;
    EXPECT_GE(flushed->videoPackets.size(), 75u) << "without the flush " << kept;
    EXPECT_GE(flushed->videoPackets.size(), kept);
    EXPECT_GE(flushed->audio->durationSeconds, 2.5);
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(flushedCopy, 2.0)), qRgb(160, 0, 0), 12));
}

TEST(MovieWriter, oneAudioEncoderFeedsTheMovieAndAnAudioFile)
{
    QTemporaryDir dir;
    const QString moviePath = dir.filePath(QStringLiteral("screen.mov"));
    const QString audioPath = dir.filePath(QStringLiteral("system.m4a"));
    {
        AudioEncoder encoder(AudioEncoderSettings {}, VelotrineError::Kind::recordingFailed);
        MovieWriterSettings movieSettings = h264Settings(64, 48);
        movieSettings.audio.reset();
        movieSettings.audioPacketsFrom = &encoder;
        MovieWriterSettings audioSettings;
        audioSettings.container = MovieContainer::m4a;
        audioSettings.audioPacketsFrom = &encoder;
        audioSettings.fragmented = true;
        MovieWriter movie(moviePath, movieSettings);
        MovieWriter audio(audioPath, audioSettings);
        const auto samples = tone(48000 * 2, 2, 48000);
        auto both = [&](AVPacket& packet) {
            movie.writeAudioPacket(packet);
            audio.writeAudioPacket(packet);
        };
        for (int frame = 0; frame < 60; ++frame) {
            movie.writeVideo(solid(64, 48, kRed), frame / 30.0);
            encoder.write(samples.data() + size_t(frame) * 1600 * 2, 1600, both);
        }
        encoder.flush(both);
        movie.finish();
        audio.finish();
    }
    const auto movie = test::inspectMovie(moviePath);
    const auto audio = test::inspectMovie(audioPath);
    ASSERT_TRUE(movie && movie->audio && audio && audio->audio);
    EXPECT_FALSE(audio->video.has_value());
    EXPECT_EQ(audio->audio->codecName, "aac");
    EXPECT_NEAR(movie->audio->durationSeconds, 2.0, 0.05);
    // A fragment rounds its last packet up to a whole AAC frame.
    EXPECT_NEAR(audio->audio->durationSeconds, movie->audio->durationSeconds, 0.01);
}

TEST(MovieWriter, theFastestPresetStillWritesTheMainProfile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fast.mov"));
    {
        MovieWriterSettings settings = h264Settings(128, 96);
        settings.video->preset = QStringLiteral("ultrafast");
        settings.audio.reset();
        MovieWriter writer(path, settings);
        for (int frame = 0; frame < 5; ++frame)
            writer.writeVideo(solid(128, 96, frame % 2 ? kRed : kBlue), frame / 30.0);
        writer.finish();
    }
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
}

// The writer's threads and look-ahead threads reach x264 beside the options over the preset.
TEST(MovieWriter, theH264EncoderTakesItsThreadsAndOptions)
{
    QTemporaryDir dir;
    struct Case {
        int threads;
        int lookaheadThreads;
        const char* options;
        QList<QByteArray> named;
    };
    const Case cases[] = {
        { 4, 3, "weightp=0", { " threads=4 ", " lookahead_threads=3 ", " weightp=0 ", " cabac=1 " } },
        { 2, 0, "", { " threads=2 ", " lookahead_threads=1 ", " weightp=1 ", " cabac=1 " } },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("threads%1.mov").arg(c.threads));
        {
            MovieWriterSettings settings = h264Settings(320, 240);
            settings.audio.reset();
            settings.video->threads = c.threads;
            settings.video->lookaheadThreads = c.lookaheadThreads;
            settings.video->encoderOptions = QString::fromLatin1(c.options);
            MovieWriter writer(path, settings);
            for (int frame = 0; frame < 5; ++frame)
                writer.writeVideo(solid(320, 240, frame % 2 ? kRed : kBlue), frame / 30.0);
            writer.finish();
        }
        const QByteArray named = test::x264OptionsOf(path);
        ASSERT_FALSE(named.isEmpty()) << c.threads;
        for (const QByteArray& option : c.named)
            EXPECT_TRUE(named.contains(option)) << option.toStdString() << " in " << named.toStdString();
    }
}

// Pictures made by the writer's pool go to the encoder by reference and come back once it has
// taken them: with the encoder's frame and look-ahead threads, the next picture is converted
// into the same buffers again, never into a copy made because the encoder still held them.
TEST(MovieWriter, encoderPicturesAreHandedOverWithoutACopy)
{
    QTemporaryDir dir;
    MovieWriterSettings settings = h264Settings(320, 240);
    settings.audio.reset();
    settings.video->threads = 4;
    settings.video->lookaheadThreads = 2;
    MovieWriter writer(dir.filePath(QStringLiteral("handed.mov")), settings);
    std::set<const std::uint8_t*> buffers;
    for (int frame = 0; frame < 12; ++frame) {
        ffmpeg::Frame picture = writer.picturePool()->convert(solid(320, 240, frame % 2 ? kRed : kBlue));
        buffers.insert(picture->data[0]);
        writer.writeEncoderPicture(std::move(picture), frame / 30.0);
    }
    writer.finish();
    EXPECT_EQ(writer.videoFramesWritten(), 12);
    EXPECT_EQ(buffers.size(), 1u);
}

// A take's encoder steps through faster presets mid-stream: each new encoder starts on a key
// frame with the parameter sets the file announced, what the old one held is written first, and
// every picture plays in order with its colour. A step whose stream would differ is refused and
// the writer goes on with the encoder it has.
TEST(MovieWriter, switchingTheH264PresetKeepsOneStreamAndEveryPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stepped.mov"));
    const QRgb colours[] = { kRed, kBlue, 0xff20c040, kRed };
    MovieWriterSettings settings = h264Settings(320, 240);
    settings.audio.reset();
    settings.fragmented = true;
    settings.placement = OutputPlacement::inPlace;
    {
        MovieWriter writer(path, settings);
        VideoEncoderSettings superfast = *settings.video;
        superfast.preset = QStringLiteral("superfast");
        VideoEncoderSettings ultrafastWeighted = *settings.video;
        ultrafastWeighted.preset = QStringLiteral("ultrafast");
        ultrafastWeighted.encoderOptions = QStringLiteral("weightp=1");
        VideoEncoderSettings ultrafastPlain = *settings.video;
        ultrafastPlain.preset = QStringLiteral("ultrafast");
        const VideoEncoderSettings* steps[] = { &superfast, &ultrafastWeighted, &*settings.video };
        int frame = 0;
        for (int segment = 0; segment < 4; ++segment) {
            if (segment > 0) {
                EXPECT_TRUE(writer.switchVideoEncoder(*steps[segment - 1])) << segment;
                EXPECT_EQ(writer.settings().video->preset, steps[segment - 1]->preset);
            }
            for (int index = 0; index < 10; ++index, ++frame)
                writer.writeVideo(solid(320, 240, colours[segment]), frame / 30.0);
        }
        // Without weighted prediction the picture parameter set changes.
        EXPECT_FALSE(writer.switchVideoEncoder(ultrafastPlain));
        EXPECT_EQ(writer.settings().video->preset, settings.video->preset);
        for (int index = 0; index < 5; ++index, ++frame)
            writer.writeVideo(solid(320, 240, kBlue), frame / 30.0);
        VideoEncoderSettings otherSize = superfast;
        otherSize.width = 160;
        EXPECT_THROW(writer.switchVideoEncoder(otherSize), VelotrineError);
        writer.finish();
    }
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
    ASSERT_EQ(movie->videoPackets.size(), 45);
    for (int frame = 0; frame < 45; ++frame) {
        EXPECT_NEAR(movie->videoPackets[frame].seconds, frame / 30.0, 1e-3) << frame;
        if (frame % 10 == 0 && frame < 40) {
            EXPECT_TRUE(movie->videoPackets[frame].key) << frame;
        }
    }
    for (int segment = 0; segment < 4; ++segment) {
        const QImage picture = test::movieFrameAt(path, (segment * 10 + 5) / 30.0);
        EXPECT_TRUE(near(test::meanCentreColour(picture), colours[segment], 24)) << segment;
    }
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 42 / 30.0)), kBlue, 24));
}

TEST(MovieWriter, hevcIsTaggedHvc1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hevc.mp4"));
    {
        MovieWriterSettings settings = h264Settings(128, 96);
        settings.container = MovieContainer::mp4;
        settings.video->codec = VideoCodec::hevc;
        settings.video->preset = QStringLiteral("ultrafast");
        settings.audio.reset();
        MovieWriter writer(path, settings);
        for (int frame = 0; frame < 10; ++frame)
            writer.writeVideo(solid(128, 96, kRed), frame / 30.0);
        writer.finish();
    }
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->video->codecName, "hevc");
    EXPECT_EQ(movie->video->codecTag, "hvc1");
    EXPECT_EQ(movie->bFrames, 0);
}

TEST(MovieWriter, refusesOddSizesForFourTwoZeroAndAnUnwritableFolder)
{
    QTemporaryDir dir;
    EXPECT_THROW(MovieWriter(dir.filePath(QStringLiteral("odd.mov")), h264Settings(101, 48)), VelotrineError);
    try {
        MovieWriter writer(dir.filePath(QStringLiteral("missing/take.mov")), h264Settings(64, 48));
        FAIL() << "a file in a missing folder was opened";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::exportFailed);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each track's edit list plays exactly what was written: a sound whose length is no whole
// number of milliseconds is neither rounded up (a tail of silence that grows on every export
// joined after it) nor cut, and picture and sound end together.
TEST(MovieWriter, editListsAreExactInEachTracksOwnTimescale)
{
    struct Case {
        const char* name;
        MovieContainer container;
        std::optional<VideoCodec> video;
        int sampleRate;
    };
    const Case cases[] = {
        { "H.264 and AAC in a movie", MovieContainer::mov, VideoCodec::h264, 48000 },
        { "MPEG-4 and 44.1 kHz sound in MP4", MovieContainer::mp4, VideoCodec::mpeg4, 44100 },
        { "sound alone", MovieContainer::m4a, std::nullopt, 48000 },
    };
    constexpr int kFrames = 47;
    QTemporaryDir dir;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        MovieWriterSettings settings = h264Settings(64, 48);
        settings.container = item.container;
        settings.audio->sampleRate = item.sampleRate;
        if (item.video)
            settings.video->codec = *item.video;
        else
            settings.video.reset();
        // Half a second and seven samples past a second: no whole number of milliseconds.
        const int samples = item.sampleRate * 3 / 2 + 7;
        const QString path = dir.filePath(QStringLiteral("edits.") + QString::fromLatin1(item.name).left(3)
            + (item.container == MovieContainer::m4a ? QStringLiteral(".m4a") : QStringLiteral(".mov")));
        {
            MovieWriter writer(path, settings);
            const auto audio = tone(samples, 2, item.sampleRate);
            writer.writeAudio(audio.data(), samples);
            for (int frame = 0; item.video && frame < kFrames; ++frame)
                writer.writeVideo(solid(64, 48, kRed), frame / 30.0);
            writer.finish();
        }
        const auto edits = test::editListsOf(path);
        ASSERT_TRUE(edits);
        ASSERT_GT(edits->movieTimescale, 0u);
        ASSERT_EQ(edits->tracks.size(), item.video ? 2u : 1u);
        for (const test::TrackEdits& track : edits->tracks) {
            SCOPED_TRACE(track.handler.toStdString());
            ASSERT_EQ(track.edits.size(), 1u);
            const test::EditListEntry& edit = track.edits.front();
            if (track.handler == QStringLiteral("soun")) {
                EXPECT_EQ(track.mediaTimescale, std::uint32_t(item.sampleRate));
                EXPECT_EQ(edit.mediaTime, 1024); // the encoder's priming, dropped
                EXPECT_EQ(edit.segmentDuration * track.mediaTimescale, std::int64_t(samples) * edits->movieTimescale);
            } else {
                EXPECT_EQ(track.handler, QStringLiteral("vide"));
                EXPECT_EQ(edit.mediaTime, 0);
                EXPECT_EQ(edit.segmentDuration * 30, std::int64_t(kFrames) * edits->movieTimescale);
            }
        }
    }
}

} // namespace
} // namespace velotrine
