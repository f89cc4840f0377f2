#include "Core/Export/ExportEncoderThreads.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/ComposedMovieEncoder.h"
#include "Platform/Media/ExportVideoSettings.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MovieInspector.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

// A composition of one file: its video on track 1 and its audio on track 2 from time 0.
Composition compositionOf(const QString& path, double seconds)
{
    const MediaAsset asset = FFmpegMediaProbe().probe(path);
    Composition composition;
    CompositionTrack& video = composition.addTrack(CompositionMediaType::video);
    video.insertTimeRange(
        path, asset.firstTrack(MediaTrackKind::video)->streamIndex, { 0, compositionTicks(seconds) }, 0);
    if (const MediaTrack* audio = asset.firstTrack(MediaTrackKind::audio)) {
        CompositionTrack& sound = composition.addTrack(CompositionMediaType::audio);
        sound.insertTimeRange(path, audio->streamIndex, { 0, compositionTicks(seconds) }, 0);
    }
    return composition;
}

// A test pattern of the given length, as clip.mp4 in the folder.
QString patternClip(const QTemporaryDir& dir, double seconds)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    TestPatternOptions options;
    options.durationSeconds = seconds;
    writeTestPattern(path, options);
    return path;
}

QByteArray brandOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(12).mid(8, 4);
}

ComposedMovieJob jobFor(const Composition& composition, CompositionFrameRenderer& renderer, const QString& destination,
    QSize size, double seconds)
{
    ComposedMovieJob job;
    job.composition = composition;
    job.renderer = &renderer;
    job.destination = destination;
    job.size = size;
    job.durationSeconds = seconds;
    return job;
}

TEST(ComposedMovieEncoder, highQualityIsH264HighWithKeyFramesEverySecondBt709AndAac)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mp4"));
    TestPatternOptions options;
    options.durationSeconds = 3;
    options.size = QSize(1280, 720);
    options.audio = TestPatternAudio::aac;
    writeTestPattern(source, options);

    SourcePassthroughRenderer renderer(1);
    const QString out = dir.filePath(QStringLiteral("out.mp4"));
    ComposedMovieJob job = jobFor(compositionOf(source, 3), renderer, out, QSize(1280, 720), 3);
    job.settings.quality = ExportSettings::QualityProfile::high;
    std::vector<double> reports;
    job.progress = [&](double p) { reports.push_back(p); };
    const auto statistics = ComposedMovieEncoder::write(job);
    EXPECT_EQ(statistics.framesWritten, 90);
    EXPECT_TRUE(statistics.hasAudio);
    EXPECT_LE(statistics.sourceSeeks, 1); // read in order, no seek after the first frame
    // Every stage of the pipeline is accounted for, within the wall time of the encode.
    for (const double stage :
        { statistics.readSeconds, statistics.renderSeconds, statistics.convertSeconds, statistics.encodeSeconds }) {
        EXPECT_GT(stage, 0);
        EXPECT_LT(stage, 60 * statistics.wallSeconds);
    }
    EXPECT_EQ(statistics.framesInFlight, ComposedMovieEncoder::framesInFlightFor());
    // The encoder's threads are this machine's, within the budget, and reach x264.
    const ExportEncoderThreads threads = exportEncoderThreads(QThread::idealThreadCount(), 720);
    EXPECT_EQ(statistics.encoderThreads, threads.frames);
    EXPECT_EQ(statistics.encoderLookaheadThreads, threads.lookahead);
    const QByteArray named = test::x264OptionsOf(out);
    EXPECT_TRUE(named.contains(" threads=" + QByteArray::number(threads.frames) + ' ')) << named.toStdString();
    EXPECT_TRUE(named.contains(" lookahead_threads=" + QByteArray::number(threads.lookahead) + ' '))
        << named.toStdString();

    const auto movie = test::inspectMovie(out);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    EXPECT_EQ(brandOf(out), "isom");
    EXPECT_EQ(movie->video->codecName, "h264");
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(movie->video->width, 1280);
    EXPECT_EQ(movie->video->height, 720);
    EXPECT_EQ(movie->bFrames, 0);
    EXPECT_EQ(movie->video->colourPrimaries, AVCOL_PRI_BT709);
    EXPECT_EQ(movie->video->colourTransfer, AVCOL_TRC_BT709);
    EXPECT_EQ(movie->video->colourSpace, AVCOL_SPC_BT709);
    ASSERT_EQ(movie->videoPackets.size(), 90);
    std::vector<int> keys;
    for (int i = 0; i < movie->videoPackets.size(); ++i) {
        if (movie->videoPackets[i].key)
            keys.push_back(i);
    }
    EXPECT_EQ(keys, (std::vector<int> { 0, 30, 60 }));
    EXPECT_EQ(movie->audio->codecName, "aac");
    EXPECT_EQ(movie->audio->sampleRate, 48000);
    EXPECT_EQ(movie->audio->channels, 2);
    EXPECT_NEAR(movie->audio->durationSeconds, 3.0, 0.05);
    EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(out, 45 / 30.0 + 0.001)), 45);

    ASSERT_GE(reports.size(), 3u);
    EXPECT_DOUBLE_EQ(reports.front(), 0.01);
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

TEST(ComposedMovieEncoder, aRangeStartsTheFileAtZeroWithTheRangesFirstFrame)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("long.mp4"));
    TestPatternOptions options;
    options.durationSeconds = 16;
    options.audio = TestPatternAudio::aac;
    writeTestPattern(source, options);

    SourcePassthroughRenderer renderer(1);
    const QString out = dir.filePath(QStringLiteral("range.mp4"));
    ComposedMovieJob job = jobFor(compositionOf(source, 16), renderer, out, QSize(320, 240), 16);
    job.timeRange = CompositionTimeRange { compositionTicks(10), compositionTicks(5) };
    std::vector<double> reports;
    job.progress = [&](double p) { reports.push_back(p); };
    ComposedMovieEncoder::write(job);

    const auto movie = test::inspectMovie(out);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    ASSERT_EQ(movie->videoPackets.size(), 150);
    EXPECT_NEAR(movie->videoPackets.first().seconds, 0.0, 1e-6);
    EXPECT_NEAR(movie->video->durationSeconds, 5.0, 0.05);
    EXPECT_NEAR(movie->audio->durationSeconds, 5.0, 0.05);
    EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(out, 0.001)), 300);
    EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(out, 4.99)), 449);
    // Progress runs through fractions of the 5 s span, not of the whole composition.
    EXPECT_GT(std::count_if(reports.begin(), reports.end(), [](double p) { return p > 0.1 && p < 0.9; }), 5);
}

TEST(ComposedMovieEncoder, decodersThatTakeMoreThreadsPartWayReadEveryFrameAsFromTheStart)
{
    QTemporaryDir dir;
    const QString source = patternClip(dir, 4);
    SourcePassthroughRenderer renderer(1);
    const auto exported = [&](std::int64_t from, const QString& name) {
        ComposedMovieJob job = jobFor(compositionOf(source, 4), renderer, dir.filePath(name), QSize(320, 240), 4);
        job.decoderThreadsFrom = from;
        return std::pair { ComposedMovieEncoder::write(job), dir.filePath(name) };
    };
    // From a frame between key frames: the reader opened there seeks back to the one before.
    const auto [switched, switchedFile] = exported(47, QStringLiteral("switched.mp4"));
    const auto [threaded, threadedFile] = exported(0, QStringLiteral("threaded.mp4"));
    EXPECT_EQ(switched.decoderThreads, ExportMemoryBudget::kDecoderThreads);
    EXPECT_EQ(switched.decoderThreadsFrom, 47);
    EXPECT_EQ(threaded.decoderThreadsFrom, 0);
    EXPECT_EQ(switched.framesWritten, 120);
    EXPECT_LE(switched.sourceSeeks, 1); // the opened reader's start is no seek of the export's
    for (const double seconds : { 1.52, 1.55, 1.58, 1.62, 3.98 })
        EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(switchedFile, seconds)), int(seconds * 30)) << seconds;
    QFile a(switchedFile);
    QFile b(threadedFile);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll()) << "the same pictures encode to the same file";
}

TEST(ComposedMovieEncoder, codecContainerAndRateRules)
{
    QTemporaryDir dir;
    const QString source = patternClip(dir, 5);
    const Composition composition = compositionOf(source, 5);
    SourcePassthroughRenderer renderer(1);

    {
        // The web profile is always H.264 Main, whatever codec was asked.
        const QString out = dir.filePath(QStringLiteral("web.mp4"));
        ComposedMovieJob job = jobFor(composition, renderer, out, QSize(320, 240), 1);
        job.settings.quality = ExportSettings::QualityProfile::web;
        job.settings.codec = ExportSettings::Codec::hevc;
        ComposedMovieEncoder::write(job);
        const auto movie = test::inspectMovie(out);
        ASSERT_TRUE(movie && movie->video);
        EXPECT_EQ(movie->video->codecName, "h264");
        EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
        EXPECT_FALSE(movie->audio); // no audio track in the composition
    }
    {
        // ProRes into ".mp4" is a QuickTime movie of prores_ks profile 2 (standard).
        const QString out = dir.filePath(QStringLiteral("prores.mp4"));
        ComposedMovieJob job = jobFor(composition, renderer, out, QSize(320, 240), 0.5);
        job.settings.codec = ExportSettings::Codec::proRes422;
        job.settings.container = ExportSettings::Container::mp4;
        ComposedMovieEncoder::write(job);
        const auto movie = test::inspectMovie(out);
        ASSERT_TRUE(movie && movie->video);
        EXPECT_EQ(brandOf(out), "qt  ");
        EXPECT_EQ(movie->video->codecName, "prores");
        EXPECT_EQ(movie->video->profile, 2);
    }
    {
        // 5 frames a second: the frames keep the composition's times, the encoder its floor
        // of 12, so a key frame comes every 12 frames (2.4 s).
        const QString out = dir.filePath(QStringLiteral("slow.mp4"));
        ComposedMovieJob job = jobFor(composition, renderer, out, QSize(320, 240), 5);
        job.settings.frameRate = 5;
        ComposedMovieEncoder::write(job);
        const auto movie = test::inspectMovie(out);
        ASSERT_TRUE(movie && movie->video);
        ASSERT_EQ(movie->videoPackets.size(), 25);
        EXPECT_NEAR(movie->videoPackets[1].seconds, 0.2, 1e-3);
        for (int i = 0; i < movie->videoPackets.size(); ++i)
            EXPECT_EQ(movie->videoPackets[i].key, i % 12 == 0) << i;
    }
}

TEST(ComposedMovieEncoder, unreadableAudioGivesASilentMovieAndNoError)
{
    QTemporaryDir dir;
    const QString source = patternClip(dir, 1);
    const QString broken = dir.filePath(QStringLiteral("broken.m4a"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    Composition composition = compositionOf(source, 1);
    composition.addTrack(CompositionMediaType::audio).insertTimeRange(broken, 0, { 0, 600 }, 0);
    SourcePassthroughRenderer renderer(1);
    const QString out = dir.filePath(QStringLiteral("out.mp4"));
    ASSERT_NO_THROW(ComposedMovieEncoder::write(jobFor(composition, renderer, out, QSize(320, 240), 1)));
    const auto movie = test::inspectMovie(out);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->videoPackets.size(), 30);
}

class FailingRenderer final : public CompositionFrameRenderer {
public:
    QImage render(const CompositionFrameRequest& request) override
    {
        if (request.frameIndex == 20)
            throw VelotrineError::exportFailed(QStringLiteral("frame 20 failed"));
        QImage image(request.renderSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        return image;
    }
};

TEST(ComposedMovieEncoder, failuresAndCancelsLeaveThePreviousFileAndNoPartial)
{
    QTemporaryDir dir;
    const QString source = patternClip(dir, 2);
    const Composition composition = compositionOf(source, 2);
    const QString out = dir.filePath(QStringLiteral("out.mp4"));
    {
        QFile previous(out);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    FailingRenderer failing;
    try {
        ComposedMovieEncoder::write(jobFor(composition, failing, out, QSize(320, 240), 2));
        FAIL() << "the renderer's error must end the encode";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), "frame 20 failed");
    }

    SourcePassthroughRenderer renderer(1);
    std::stop_source stop;
    ComposedMovieJob job = jobFor(composition, renderer, out, QSize(320, 240), 2);
    job.stop = stop.get_token();
    job.progress = [&](double p) {
        if (p > 0.3)
            stop.request_stop();
    };
    try {
        ComposedMovieEncoder::write(job);
        FAIL() << "a cancel must end the encode";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled);
    }
    QFile previous(out);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), "previous");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // the source and the old file
}

TEST(ComposedMovieEncoder, aSourceCutShortFailsTheExportNamingTheFile)
{
    // A file cut after the composition was made of it: a matroska file still opens and reads
    // up to the cut, a movie loses its sample table at the end and cannot open.
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c : { Case { "cut.mkv", "ends early" }, Case { "cut.mp4", "" } }) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QString::fromLatin1(c.name));
        TestPatternOptions options;
        options.durationSeconds = 4;
        writeTestPattern(source, options);
        const Composition composition = compositionOf(source, 4);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
        file.close();

        SourcePassthroughRenderer renderer(1);
        const QString out = dir.filePath(QStringLiteral("out.mp4"));
        try {
            ComposedMovieEncoder::write(jobFor(composition, renderer, out, QSize(320, 240), 4));
            FAIL() << c.name << ": the export reported success without the rest of its screen";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::exportFailed) << c.name;
            EXPECT_TRUE(error.payload().contains(QString::fromLatin1(c.name))) << error.payload().toStdString();
            EXPECT_TRUE(error.payload().contains(QString::fromLatin1(c.why))) << error.payload().toStdString();
        }
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }

    // The whole file exports as before.
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.mkv"));
    TestPatternOptions options;
    options.durationSeconds = 2;
    writeTestPattern(whole, options);
    SourcePassthroughRenderer renderer(1);
    EXPECT_EQ(ComposedMovieEncoder::write(jobFor(compositionOf(whole, 2), renderer,
                                              dir.filePath(QStringLiteral("out.mp4")), QSize(320, 240), 2))
                  .framesWritten,
        60);
}

TEST(ComposedMovieEncoder, framesInFlightAndReadAheadStayWithinTheirSharesOfTheMemoryBudget)
{
    const int frames = ComposedMovieEncoder::framesInFlightFor();
    EXPECT_GE(frames, 3) << "the encoder must stay fed";
    EXPECT_LE(frames, 12);
    for (const QSize size : { QSize(320, 240), QSize(1920, 1080), QSize(3840, 2160), QSize(7680, 4320), QSize() }) {
        const std::int64_t pixels = std::max(size.width() * size.height(), 1);
        // The source's and the drawn picture (4 bytes a pixel each) and the converted copy (1.5)
        // of each frame in flight.
        EXPECT_LE(std::int64_t(frames) * pixels * 19 / 2,
            ExportMemoryBudget::kFramesInFlightShare * ExportMemoryBudget::pictureBytes(size))
            << size.width() << "x" << size.height();
        // Sources read ahead in their decoded 4:2:0 form.
        EXPECT_LE(std::int64_t(ExportMemoryBudget::framesReadAhead()) * pixels * 3 / 2,
            ExportMemoryBudget::kReadAheadShare * ExportMemoryBudget::pictureBytes(size));
    }
    EXPECT_GE(ExportMemoryBudget::encoderThreads(), 2);
}

// Counts the frames being drawn at once. Until two have been drawn together, a drawing holds
// until another one begins (10 s at most), so an encoder that draws alongside shows it on any
// machine, however busy, and one that draws one frame at a time ends with a most of 1.
class CountingRenderer final : public CompositionFrameRenderer {
public:
    QImage render(const CompositionFrameRequest& request) override
    {
        {
            std::unique_lock lock(m_mutex);
            m_most = std::max(m_most, ++m_drawing);
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_most >= 2; });
        }
        QImage image(request.renderSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        std::lock_guard lock(m_mutex);
        --m_drawing;
        return image;
    }
    int most() const
    {
        std::lock_guard lock(m_mutex);
        return m_most;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_drawing = 0; // guarded by m_mutex
    int m_most = 0; // guarded by m_mutex
};

TEST(ComposedMovieEncoder, framesDrawAlongsideTheEncoderButNeverMoreThanTheFramesInFlight)
{
    QTemporaryDir dir;
    const QString source = patternClip(dir, 2);
    for (const int inFlight : { 2, 3 }) {
        CountingRenderer renderer;
        ComposedMovieJob job
            = jobFor(compositionOf(source, 2), renderer, dir.filePath(QStringLiteral("out.mp4")), QSize(320, 240), 2);
        job.framesInFlight = inFlight;
        EXPECT_EQ(ComposedMovieEncoder::write(job).framesWritten, 60);
        // Each drawing frame holds full pictures: the bound is what keeps memory in its budget.
        EXPECT_LE(renderer.most(), inFlight);
        EXPECT_GE(renderer.most(), 2) << "frames are drawn one after another";
    }
}

// Draws black, spreading its rows over Qt's global pool as the renderer's own row-parallel
// filters do.
class RowParallelRenderer final : public CompositionFrameRenderer {
public:
    QImage render(const CompositionFrameRequest& request) override
    {
        QImage image(request.renderSize, QImage::Format_ARGB32_Premultiplied);
        std::vector<int> rows(std::size_t(image.height()));
        std::iota(rows.begin(), rows.end(), 0);
        QtConcurrent::blockingMap(rows,
            [&](int row) { std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(row)), image.width(), qRgb(0, 0, 0)); });
        return image;
    }
};

TEST(ComposedMovieEncoder, framesDrawnOnTheGlobalPoolFinishWhenItHasASingleThread)
{
    // The frames are drawn on the global pool's threads and their drawing uses that pool
    // again: with one thread there, nothing may wait for a thread that never comes.
    QTemporaryDir dir;
    const QString source = patternClip(dir, 1);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    RowParallelRenderer renderer;
    ComposedMovieJob job
        = jobFor(compositionOf(source, 1), renderer, dir.filePath(QStringLiteral("out.mp4")), QSize(320, 240), 1);
    std::int64_t written = 0;
    try {
        written = ComposedMovieEncoder::write(job).framesWritten;
    } catch (...) {
        pool->setMaxThreadCount(threads);
        throw;
    }
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(written, 30);
}

TEST(ComposedMovieEncoder, noVideoTrackFailsBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    SourcePassthroughRenderer renderer(1);
    Composition composition;
    composition.addTrack(CompositionMediaType::audio);
    const QString out = dir.filePath(QStringLiteral("out.mp4"));
    try {
        ComposedMovieEncoder::write(jobFor(composition, renderer, out, QSize(320, 240), 1));
        FAIL();
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), "No video track to encode");
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ExportVideoSettings, encoderSettingsFollowTheQualityAndCodec)
{
    ExportSettings settings;
    settings.quality = ExportSettings::QualityProfile::high;
    settings.codec = ExportSettings::Codec::h264;
    settings.frameRate = 240;
    VideoEncoderSettings video = ExportEncoder::videoOutputSettings(settings, 1281, 721);
    EXPECT_EQ(video.codec, VideoCodec::h264);
    EXPECT_EQ(video.profile, "high");
    EXPECT_EQ(video.width, 1280);
    EXPECT_EQ(video.height, 720);
    EXPECT_EQ(video.frameRate, 120);
    EXPECT_EQ(video.keyFrameInterval, 120);
    EXPECT_FALSE(video.allowFrameReordering);

    settings.frameRate = 5;
    video = ExportEncoder::videoOutputSettings(settings, 1, 1);
    EXPECT_EQ(video.width, 2);
    EXPECT_EQ(video.height, 2);
    EXPECT_EQ(video.keyFrameInterval, 12);

    settings.codec = ExportSettings::Codec::hevc;
    EXPECT_EQ(ExportEncoder::videoOutputSettings(settings, 640, 360).codec, VideoCodec::hevc);
    const ExportSettings fallback = ExportEncoder::fallbackSettings(settings);
    EXPECT_EQ(ExportEncoder::videoOutputSettings(fallback, 640, 360).codec, VideoCodec::h264);
    EXPECT_EQ(ExportEncoder::videoOutputSettings(fallback, 640, 360).profile, "main");

    struct RateCase {
        ExportSettings::QualityProfile quality;
        double mbps;
        int width, height;
        std::int64_t expected;
    };
    const RateCase rates[] = {
        { ExportSettings::QualityProfile::balanced, 12, 1920, 1080, 12'000'000 },
        { ExportSettings::QualityProfile::high, 8, 2560, 1440, 29'491'200 },
        { ExportSettings::QualityProfile::web, 0, 1280, 720, 2'000'000 },
    };
    for (const RateCase& rate : rates) {
        ExportSettings s;
        s.quality = rate.quality;
        s.bitrateMbps = rate.mbps;
        EXPECT_EQ(ExportEncoder::averageBitRate(s, rate.width, rate.height), rate.expected);
    }
    EXPECT_EQ(ExportEncoder::compositionFrameRate(29.97), 30);
    EXPECT_EQ(ExportEncoder::compositionFrameRate(0.4), 1);
}

} // namespace
} // namespace velotrine
