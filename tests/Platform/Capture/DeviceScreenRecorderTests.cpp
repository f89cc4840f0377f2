#include "Platform/Capture/DeviceScreenRecorder.h"

#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

using namespace velotrine;
using namespace std::chrono_literals;

namespace {

// A clock that only moves when the recorder sleeps.
struct FakeTime {
    std::chrono::steady_clock::time_point now {};
    int sleeps = 0;
    std::function<void()> onSleep;
};

// A fake device capture: writes `bytes` bytes into the movie when recording stops and then
// reports the end (on another thread), unless told to stay silent.
struct FakeOutput final : DeviceMovieOutput {
    bool running = true;
    bool recording = false;
    qint64 bytes = 4096;
    bool reportsEnd = true;
    // Runs once the movie is written, on the thread that stopped the recording.
    std::function<void()> afterStop;
    QString path;
    std::shared_ptr<MovieRecordingDelegate> delegate;
    std::thread reporter;

    ~FakeOutput() override
    {
        if (reporter.joinable())
            reporter.join();
    }
    bool isRunning() const override { return running; }
    bool isRecording() const override { return recording; }
    void startRecording(const QString& moviePath, std::shared_ptr<MovieRecordingDelegate> movieDelegate) override
    {
        path = moviePath;
        delegate = std::move(movieDelegate);
        recording = true;
    }
    void stopRecording() override
    {
        recording = false;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(bytes, 'm'));
        file.close();
        if (reportsEnd)
            reporter = std::thread(
                [delegate = delegate, path = path] { delegate->didFinishRecording(path, QStringLiteral("Stopped")); });
        if (afterStop)
            afterStop();
    }
    void stopRunning() override { running = false; }
};

struct FakeDevices final : DeviceCaptureBackend {
    QList<DeviceInfo> listed;
    QStringList lookupFails;
    // The outputs handed out; the recorder owns them, the test looks at them.
    FakeOutput* lastOutput = nullptr;
    std::function<void(FakeOutput&)> prepare;

    QList<DeviceInfo> devices() const override { return listed; }
    bool canOpen(const QString& uniqueID) const override { return !lookupFails.contains(uniqueID); }
    std::unique_ptr<DeviceMovieOutput> openSession(const DeviceInfo&) override
    {
        auto output = std::make_unique<FakeOutput>();
        if (prepare)
            prepare(*output);
        lastOutput = output.get();
        return output;
    }
};

struct Rig {
    Rig()
        : devices(std::make_shared<FakeDevices>())
    {
        DeviceRecorderTiming timing;
        timing.now = [this] { return time.now; };
        timing.sleep = [this](std::chrono::milliseconds duration) {
            time.now += duration;
            ++time.sleeps;
            if (time.onSleep)
                time.onSleep();
        };
        // Timeouts fire at once on their own thread, when they are to fire at all; otherwise
        // the last one waits for `runPendingTimeout`.
        timing.timer = [this](std::chrono::milliseconds, std::function<void()> task) {
            ++timeouts;
            if (fireTimeouts)
                std::thread(std::move(task)).detach();
            else
                pendingTimeout = std::move(task);
        };
        recorder = std::make_unique<DeviceScreenRecorder>(devices, std::make_shared<FFmpegMediaProbe>(), timing);
    }
    FakeTime time;
    std::atomic<int> timeouts { 0 };
    bool fireTimeouts = true;
    std::function<void()> pendingTimeout; // armed and run on the recorder's session thread
    void runPendingTimeout()
    {
        if (pendingTimeout)
            std::exchange(pendingTimeout, nullptr)();
    }
    std::shared_ptr<FakeDevices> devices;
    std::unique_ptr<DeviceScreenRecorder> recorder;
};

// A one-frame MJPEG movie (odd sides are fine in JPEG) with a display matrix.
void writeRotatedMovie(const QString& path, QSize natural, int rotationDegrees)
{
    AVFormatContext* raw = nullptr;
    const QByteArray url = QFile::encodeName(path);
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "mov", url.constData()), 0);
    ffmpeg::OutputContext output(raw);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    ffmpeg::CodecContext context(avcodec_alloc_context3(codec));
    context->width = natural.width();
    context->height = natural.height();
    context->pix_fmt = AV_PIX_FMT_YUVJ444P;
    context->time_base = { 1, 30 };
    ASSERT_GE(avcodec_open2(context.get(), codec, nullptr), 0);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    avcodec_parameters_from_context(stream->codecpar, context.get());
    stream->time_base = { 1, 30 };
    int32_t matrix[9];
    av_display_rotation_set(matrix, -rotationDegrees);
    ASSERT_TRUE(ffmpeg::setDisplayMatrix(stream, matrix));
    ASSERT_GE(avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output.get(), nullptr), 0);
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->format = context->pix_fmt;
    frame->width = natural.width();
    frame->height = natural.height();
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        memset(frame->data[plane], 128, size_t(frame->linesize[plane]) * natural.height());
    frame->pts = 0;
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ASSERT_GE(avcodec_send_frame(context.get(), frame.get()), 0);
    avcodec_send_frame(context.get(), nullptr);
    while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
        av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
        packet->stream_index = stream->index;
        av_interleaved_write_frame(output.get(), packet.get());
    }
    ASSERT_GE(av_write_trailer(output.get()), 0);
}

} // namespace

TEST(DeviceScreenRecorder, waitListsOnceWithoutSleepingForNoTime)
{
    Rig rig;
    EXPECT_TRUE(rig.recorder->waitForDevices(0).isEmpty());
    EXPECT_TRUE(rig.recorder->waitForDevices(-3).isEmpty());
    EXPECT_EQ(rig.time.sleeps, 0);
}

TEST(DeviceScreenRecorder, aDeviceThatShowsUpDuringTheWaitIsRecorded)
{
    Rig rig;
    QTemporaryDir package;
    rig.time.onSleep = [&] {
        if (rig.time.now.time_since_epoch() >= 2s)
            rig.devices->listed = { { "one", "Ann's iPhone" }, { "two", "iPad" } };
    };
    rig.recorder->start(package.path(), QStringLiteral("two"));
    EXPECT_EQ(rig.recorder->lastDeviceName(), QStringLiteral("iPad"));
    // Polls of 0.35 s until 2.1 s, then the 0.25 s pause.
    EXPECT_EQ(rig.time.sleeps, 7);
    ASSERT_TRUE(rig.devices->lastOutput);
    EXPECT_TRUE(rig.devices->lastOutput->recording);
    EXPECT_EQ(rig.devices->lastOutput->path, QDir(package.path()).filePath("Media/screen.mov"));
}

TEST(DeviceScreenRecorder, startFailuresSayWhy)
{
    {
        Rig rig;
        try {
            rig.recorder->start(QDir::tempPath(), std::nullopt);
            FAIL();
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::recordingFailed);
            EXPECT_EQ(error.payload(),
                QStringLiteral("No iPhone or iPad found. Connect with a cable, unlock, tap Trust This Computer, then "
                               "try again."));
        }
        EXPECT_GE(rig.time.now.time_since_epoch(), 5s);
        EXPECT_EQ(rig.recorder->lastDeviceName(), QStringLiteral("iPhone"));
    }
    {
        Rig rig;
        rig.devices->listed = { { "one", "Ann's iPhone" } };
        rig.devices->lookupFails = { "one" };
        try {
            rig.recorder->start(QDir::tempPath(), QStringLiteral("nobody"));
            FAIL();
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.payload(), QStringLiteral("Couldn’t open Ann's iPhone. Unplug, replug, and Trust again."));
        }
        EXPECT_EQ(rig.recorder->lastDeviceName(), QStringLiteral("Ann's iPhone"));
    }
    {
        Rig rig;
        QTemporaryDir package;
        rig.devices->listed = { { "one", "iPhone" } };
        rig.devices->prepare = [](FakeOutput& output) { output.running = false; };
        try {
            rig.recorder->start(package.path(), std::nullopt);
            FAIL();
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.payload(), QStringLiteral("Device capture session failed to start"));
        }
    }
}

TEST(DeviceScreenRecorder, theLinuxBackendNeverListsADevice)
{
    DeviceRecorderTiming timing = DeviceRecorderTiming::real();
    timing.sleep = [](std::chrono::milliseconds) {};
    timing.now = [] {
        static std::chrono::steady_clock::time_point fake {};
        return fake += 1s;
    };
    DeviceScreenRecorder recorder(DeviceCaptureBackend::platform(), nullptr, timing);
    EXPECT_TRUE(recorder.availableDevices().isEmpty());
    try {
        recorder.start(QDir::tempPath(), std::nullopt);
        FAIL();
    } catch (const VelotrineError& error) {
        EXPECT_TRUE(error.payload().endsWith("iPhone and iPad screens cannot be recorded on Linux."));
    }
    EXPECT_FALSE(recorder.finish());
}

TEST(DeviceScreenRecorder, finishKeepsMoviesOfAtLeast1024Bytes)
{
    struct Case {
        qint64 bytes;
        bool kept;
    };
    for (const Case c : { Case { 1023, false }, Case { 1024, true } }) {
        Rig rig;
        QTemporaryDir package;
        rig.fireTimeouts = false; // the end of recording always comes here
        rig.devices->listed = { { "one", "iPhone" } };
        rig.devices->prepare = [&](FakeOutput& output) { output.bytes = c.bytes; };
        rig.recorder->start(package.path(), std::nullopt);
        test::LogCapture log;
        const std::optional<DeviceMovie> movie = rig.recorder->finish();
        const QString path = QDir(package.path()).filePath("Media/screen.mov");
        EXPECT_EQ(bool(movie), c.kept) << c.bytes;
        EXPECT_EQ(QFileInfo::exists(path), c.kept);
        if (movie) // not a readable movie: the fallback size
            EXPECT_EQ(*movie, (DeviceMovie { path, QSize(1170, 2532) }));
        else
            EXPECT_TRUE(log.contains("[Velotrine] Device finish: file too small (1023 bytes)"));
        // The callback's error is logged, the file still judged.
        EXPECT_TRUE(log.contains("[Velotrine] Device movie finish error: Stopped"));
        EXPECT_FALSE(rig.recorder->finish()); // a second finish has nothing
        EXPECT_FALSE(rig.devices->lastOutput->running);
    }
}

TEST(DeviceScreenRecorder, aMissingEndOfRecordingIsEndedByTheTimeout)
{
    Rig rig;
    QTemporaryDir package;
    rig.devices->listed = { { "one", "iPhone" } };
    // The time runs out after the stop wrote the movie, as a real timeout of seconds does.
    rig.fireTimeouts = false;
    rig.devices->prepare = [&rig](FakeOutput& output) {
        output.reportsEnd = false;
        output.afterStop = [&rig] { rig.runPendingTimeout(); };
    };
    rig.recorder->start(package.path(), std::nullopt);
    const std::optional<DeviceMovie> movie = rig.recorder->finish();
    EXPECT_EQ(rig.timeouts, 1);
    ASSERT_TRUE(movie); // the remembered location
    EXPECT_EQ(movie->path, QDir(package.path()).filePath("Media/screen.mov"));
}

TEST(MovieRecordingDelegate, handsOverOnceInEitherOrder)
{
    int armed = 0;
    std::function<void()> pendingTimeout;
    auto timer = [&](std::chrono::milliseconds, std::function<void()> task) {
        ++armed;
        pendingTimeout = std::move(task);
    };
    {
        // The callback first: the wait ends at once with its URL and arms nothing.
        auto delegate = std::make_shared<MovieRecordingDelegate>(timer);
        delegate->didFinishRecording("/a.mov", std::nullopt);
        std::optional<QString> got;
        delegate->completeOnce([&](std::optional<QString> url) { got = url; });
        EXPECT_EQ(got, QStringLiteral("/a.mov"));
        EXPECT_EQ(armed, 0);
    }
    {
        // The wait first, then the callback; the later timeout does nothing.
        auto delegate = std::make_shared<MovieRecordingDelegate>(timer);
        int resumed = 0;
        std::optional<QString> got;
        delegate->completeOnce([&](std::optional<QString> url) {
            ++resumed;
            got = url;
        });
        EXPECT_EQ(resumed, 0);
        delegate->didFinishRecording("/b.mov", std::nullopt);
        pendingTimeout();
        EXPECT_EQ(resumed, 1);
        EXPECT_EQ(got, QStringLiteral("/b.mov"));
    }
    {
        // The timeout first: no URL; a dropped delegate's timeout finds nothing.
        auto delegate = std::make_shared<MovieRecordingDelegate>(timer);
        std::optional<QString> got = QStringLiteral("unset");
        delegate->completeOnce([&](std::optional<QString> url) { got = url; });
        pendingTimeout();
        EXPECT_EQ(got, std::nullopt);
        delegate->didFinishRecording("/late.mov", std::nullopt);
        EXPECT_EQ(got, std::nullopt);
        auto dropped = std::make_shared<MovieRecordingDelegate>(timer);
        dropped->completeOnce([](std::optional<QString>) {});
        dropped.reset();
        pendingTimeout();
    }
}

TEST(DeviceScreenRecorder, displayedSizeIsRoundedAndEven)
{
    struct Case {
        double width;
        double height;
        QSize expected;
    };
    const Case cases[] = { { 1179, 2556, { 1178, 2556 } }, { 886.5, 887.5, { 886, 888 } }, { 3, 5, { 2, 4 } },
        { 0.5, -2556, { 2, 2556 } } };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceScreenRecorder::evenDisplaySize(c.width, c.height), c.expected) << c.width;
}

TEST(DeviceScreenRecorder, probesTheSizeAMovieShows)
{
    QTemporaryDir folder;
    const FFmpegMediaProbe probe;
    const QString upright = folder.filePath("upright.mov");
    const QString turned = folder.filePath("turned.mov");
    writeRotatedMovie(upright, { 1179, 2556 }, 0);
    writeRotatedMovie(turned, { 1179, 2556 }, 90);
    EXPECT_EQ(DeviceScreenRecorder::probeDimensions(probe, upright), QSize(1178, 2556));
    EXPECT_EQ(DeviceScreenRecorder::probeDimensions(probe, turned), QSize(2556, 1178));
    EXPECT_EQ(DeviceScreenRecorder::probeDimensions(probe, folder.filePath("missing.mov")), QSize(1170, 2532));
}
