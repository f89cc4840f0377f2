#include "Platform/Capture/Camera/CameraFormatLadder.h"
#include "Platform/Capture/Camera/GeneratedCameraBackend.h"
#include "Platform/Capture/Camera/WebcamRecorder.h"
#include "Platform/Capture/Camera/WebcamWriterState.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MovieInspector.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace velotrine;

namespace {

GeneratedCamera camera(const QString& id, CameraDeviceType type, QSize size = { 320, 240 })
{
    GeneratedCamera made;
    made.device = { id, QStringLiteral("Camera ") + id, type, true };
    made.size = size;
    return made;
}

QStringList ids(const QList<CameraDevice>& devices)
{
    QStringList out;
    for (const CameraDevice& device : devices)
        out.append(device.uniqueID);
    return out;
}

// Fake preview window: counts what the recorder asks of it.
struct PreviewSpy final : WebcamPreviewSink {
    int shows = 0;
    int hides = 0;
    bool mirrored = false;
    std::shared_ptr<CameraPreviewFeed> feed;
    void show(std::shared_ptr<CameraPreviewFeed> shown, bool mirror) override
    {
        ++shows;
        feed = std::move(shown);
        mirrored = mirror;
    }
    void hide() override
    {
        ++hides;
        feed.reset();
    }
};

// A recorder over generated cameras with no start pause.
struct WebcamRig {
    explicit WebcamRig(QList<GeneratedCamera> cameras, std::optional<QString> defaultID = {})
        : backend(std::make_shared<GeneratedCameraBackend>(std::move(cameras), std::move(defaultID)))
        , recorder(backend, &preview)
    {
        recorder.setStartPause(std::chrono::milliseconds(0));
    }
    std::shared_ptr<GeneratedCameraBackend> backend;
    PreviewSpy preview;
    WebcamRecorder recorder;
};

// Waits until the camera has delivered `frames` more pictures than `since` (a loaded machine
// may be slow). The sample thread shows a picture, then writes it: once the next one is shown,
// every picture before it was written.
bool webcamPicturesArrived(const WebcamRig& rig, std::uint64_t since, std::uint64_t frames)
{
    return test::waitUntil([&] { return rig.recorder.previewFeed()->serial() >= since + frames; }, 30000);
}

const MediaTrack* videoTrack(const MediaAsset& asset) { return asset.firstTrack(MediaTrackKind::video); }

} // namespace

TEST(CameraFormatLadder, takesTheFirstPresetOfferedAndPrefersMjpeg)
{
    using F = CameraPixelFormat;
    struct Case {
        QList<CameraFormatOption> offered;
        std::optional<CameraFormatOption> expected;
    };
    const Case cases[] = {
        { { { F::yuyv, { 3840, 2160 } }, { F::mjpeg, { 1920, 1080 } }, { F::mjpeg, { 3840, 2160 } } },
            CameraFormatOption { F::mjpeg, { 3840, 2160 } } },
        { { { F::yuyv, { 1920, 1080 } }, { F::mjpeg, { 1280, 720 } } },
            CameraFormatOption { F::yuyv, { 1920, 1080 } } },
        // "High": the largest size offered.
        { { { F::yuyv, { 640, 480 } }, { F::nv12, { 1280, 960 } }, { F::mjpeg, { 1280, 720 } } },
            CameraFormatOption { F::nv12, { 1280, 960 } } },
        { {}, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseCameraFormat(c.offered), c.expected);
}

TEST(WebcamRecorder, ordersCamerasPreferredThenExternalThenBuiltInOnceEachAndConnectedOnly)
{
    GeneratedCamera gone = camera(QStringLiteral("gone"), CameraDeviceType::external);
    gone.device.connected = false;
    const QList<GeneratedCamera> cameras { camera(QStringLiteral("builtin"), CameraDeviceType::builtIn), gone,
        camera(QStringLiteral("usb1"), CameraDeviceType::external),
        camera(QStringLiteral("usb2"), CameraDeviceType::external) };
    // The default device is also a discovered one: listed once, at its first place.
    const GeneratedCameraBackend backend(cameras, QStringLiteral("builtin"));

    EXPECT_EQ(
        ids(WebcamRecorder::availableCameras(backend, std::nullopt)), (QStringList { "usb1", "usb2", "builtin" }));
    EXPECT_EQ(ids(WebcamRecorder::availableCameras(backend, QStringLiteral("builtin"))),
        (QStringList { "builtin", "usb1", "usb2" }));
    EXPECT_EQ(ids(WebcamRecorder::availableCameras(backend, QStringLiteral("gone"))),
        (QStringList { "usb1", "usb2", "builtin" }));
    EXPECT_EQ(ids(WebcamRecorder::availableCameras(backend, QStringLiteral("unknown"))),
        (QStringList { "usb1", "usb2", "builtin" }));

    const QList<CameraInfo> listed = WebcamRecorder::listedCameras(backend);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0], (CameraInfo { "usb1", "Camera usb1", "External" }));
    EXPECT_EQ(listed[2].kindLabel, QStringLiteral("Built-in"));
}

TEST(WebcamRecorder, movieSizeAndBitRateFollowTheCameraPicture)
{
    struct Case {
        QSize picture;
        QSize movie;
        std::int64_t bitRate;
    };
    const Case cases[] = {
        { { 1281, 721 }, { 1280, 720 }, 2'500'000 },
        { { 1920, 1080 }, { 1920, 1080 }, 4'147'200 },
        { { 4096, 2160 }, { 3840, 2024 }, 3840LL * 2024 * 2 },
        { { 2160, 4096 }, { 2024, 3840 }, 3840LL * 2024 * 2 },
        { { 2, 9000 }, { 2, 3840 }, 2'500'000 },
    };
    for (const Case& c : cases) {
        const QSize movie = WebcamWriterState::movieSize(c.picture);
        EXPECT_EQ(movie, c.movie) << c.picture.width() << "x" << c.picture.height();
        const VideoEncoderSettings settings = WebcamWriterState::movieSettings(movie);
        EXPECT_EQ(settings.bitRate, c.bitRate);
        EXPECT_EQ(settings.codec, VideoCodec::h264);
        EXPECT_EQ(settings.keyFrameInterval, 30);
        EXPECT_FALSE(settings.allowFrameReordering);
    }
}

TEST(WebcamRecorder, judgesMoviesBySizeFramesAndACompletedWriter)
{
    struct Case {
        std::int64_t bytes;
        std::int64_t frames;
        bool completed;
        WebcamMovieVerdict verdict;
    };
    const Case cases[] = {
        { 300, 0, true, WebcamMovieVerdict::tooSmall },
        { 300, 1, true, WebcamMovieVerdict::usable },
        { 255, 1, true, WebcamMovieVerdict::tooSmall },
        { 5000, 0, true, WebcamMovieVerdict::usable },
        // A writer that failed leaves a broken movie, whatever its size.
        { 5'000'000, 120, false, WebcamMovieVerdict::writerIncomplete },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebcamRecorder::judgeMovie(c.bytes, c.frames, c.completed), c.verdict) << c.bytes;
}

TEST(WebcamRecorder, recordsGeneratedFramesIntoAnEvenH264Movie)
{
    struct Case {
        QSize picture;
        QSize movie;
    };
    const Case cases[] = { { { 1281, 721 }, { 1280, 720 } }, { { 4096, 2160 }, { 3840, 2024 } } };
    for (const Case& c : cases) {
        QTemporaryDir package;
        WebcamRig rig({ camera(QStringLiteral("cam"), CameraDeviceType::external, c.picture) });
        test::LogCapture log;
        rig.recorder.start(package.path());
        const std::uint64_t armed = rig.recorder.previewFeed()->serial();
        EXPECT_TRUE(rig.preview.mirrored);
        EXPECT_EQ(rig.preview.feed, rig.recorder.previewFeed());
        ASSERT_TRUE(webcamPicturesArrived(rig, armed, 3));
        const std::optional<QString> movie = rig.recorder.finish();
        ASSERT_TRUE(movie) << log.lines().join('\n').toStdString();
        EXPECT_EQ(*movie, QDir(package.path()).filePath("Media/camera.mov"));
        EXPECT_GT(rig.recorder.framesWritten(), 0);
        EXPECT_TRUE(log.contains("[Velotrine] Webcam finish OK ("));
        EXPECT_FALSE(rig.recorder.isCameraOn());
        EXPECT_EQ(rig.preview.hides, 1);

        const MediaAsset asset = FFmpegMediaProbe().probe(*movie);
        ASSERT_TRUE(videoTrack(asset));
        EXPECT_EQ(videoTrack(asset)->naturalSize, c.movie);
        EXPECT_EQ(videoTrack(asset)->codecName, QStringLiteral("h264"));
        EXPECT_EQ(asset.firstTrack(MediaTrackKind::audio), nullptr);
        const std::optional<test::MovieFacts> facts = test::inspectMovie(*movie);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->video->profile, 77); // Main
        EXPECT_EQ(facts->bFrames, 0);
        // The movie is not mirrored: the pattern's red marker stays in the top-left corner.
        const QImage first = test::movieFrameAt(*movie, 0);
        const QPoint marker = testPatternMarkerRect(c.picture).center() * (double(c.movie.width()) / c.picture.width());
        const QColor seen = first.pixelColor(marker);
        EXPECT_GT(seen.red(), 180);
        EXPECT_LT(seen.green(), 80);
    }
}

TEST(WebcamRecorder, slivers1PixelWideNeverOpenAWriter)
{
    QTemporaryDir package;
    GeneratedCamera sliver = camera(QStringLiteral("sliver"), CameraDeviceType::external, { 1, 480 });
    sliver.format = CameraPixelFormat::bgra;
    WebcamRig rig({ sliver });
    test::LogCapture log;
    rig.recorder.start(package.path());
    const std::uint64_t armed = rig.recorder.previewFeed()->serial();
    ASSERT_TRUE(webcamPicturesArrived(rig, armed, 3));
    EXPECT_GT(rig.recorder.previewFeed()->serial(), 0u); // frames did arrive
    EXPECT_FALSE(rig.recorder.finish());
    EXPECT_TRUE(log.contains("[Velotrine] Webcam finish: no file (frames=0)"));
    EXPECT_FALSE(QFileInfo::exists(QDir(package.path()).filePath("Media/camera.mov")));
}

TEST(WebcamRecorder, stopBeforeAnyFrameLeavesNoFile)
{
    QTemporaryDir package;
    GeneratedCamera slow = camera(QStringLiteral("slow"), CameraDeviceType::external);
    slow.frameRate = 1;
    WebcamRig rig({ slow });
    rig.recorder.startPreview(std::nullopt);
    ASSERT_TRUE(webcamPicturesArrived(rig, 0, 1)); // the first frame went by before arming
    rig.recorder.beginRecording(package.path());
    test::LogCapture log;
    EXPECT_FALSE(rig.recorder.finish());
    EXPECT_TRUE(log.contains("[Velotrine] Webcam finish: no file (frames=0)"));
}

TEST(WebcamRecorder, aWriterThatFailsLeavesNoClip)
{
    QTemporaryDir package;
    WebcamRig rig({ camera(QStringLiteral("cam"), CameraDeviceType::external, { 1280, 720 }) });
    rig.recorder.startPreview(std::nullopt);
    // Files of this process may not grow past 3000 bytes: the movie's writes fail, as on a
    // full disk, after frames were counted (the size and frame rule alone would keep it).
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 3000;
    setrlimit(RLIMIT_FSIZE, &limited);
    test::LogCapture log;
    rig.recorder.beginRecording(package.path());
    // Until a write failed: a loaded machine may have written too little to reach the limit.
    const bool failed = test::waitUntil([&] { return log.contains("[Velotrine] Webcam writer failed: "); }, 30000);
    const std::optional<QString> movie = rig.recorder.finish();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(movie);
    EXPECT_TRUE(log.contains("[Velotrine] Webcam finish: movie not completed (frames="));
    EXPECT_GT(rig.recorder.framesWritten(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(package.path()).filePath("Media/camera.mov")));
}

TEST(WebcamRecorder, keepsTheRunningCameraAndRecordsOverAnOldMovie)
{
    QTemporaryDir package;
    WebcamRig rig({ camera(QStringLiteral("a"), CameraDeviceType::external),
        camera(QStringLiteral("b"), CameraDeviceType::external) });
    rig.recorder.startPreview(std::nullopt);
    EXPECT_EQ(rig.recorder.currentCamera()->uniqueID, QStringLiteral("a"));
    // Another ID while the camera runs only shows the preview again; it is used next time.
    rig.recorder.startPreview(QStringLiteral("b"));
    EXPECT_EQ(rig.recorder.currentCamera()->uniqueID, QStringLiteral("a"));
    EXPECT_EQ(rig.preview.shows, 2);
    EXPECT_EQ(rig.backend->openCount("a"), 1);

    QDir(package.path()).mkpath("Media");
    QFile old(QDir(package.path()).filePath("Media/camera.mov"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100'000, 'x'));
    old.close();
    rig.recorder.start(package.path());
    const std::uint64_t armed = rig.recorder.previewFeed()->serial();
    EXPECT_EQ(rig.backend->openCount("a"), 1); // the same session records
    ASSERT_TRUE(webcamPicturesArrived(rig, armed, 3));
    // Turning the camera off while recording finishes the movie first.
    rig.recorder.stopPreviewOnly();
    EXPECT_FALSE(rig.recorder.isCameraOn());
    const MediaAsset asset = FFmpegMediaProbe().probe(old.fileName());
    ASSERT_TRUE(videoTrack(asset)); // a new movie, not the old bytes
    EXPECT_EQ(videoTrack(asset)->naturalSize, QSize(320, 240));

    rig.recorder.startPreview(std::nullopt);
    EXPECT_EQ(rig.recorder.currentCamera()->uniqueID, QStringLiteral("b"));
}

TEST(WebcamRecorder, fallsBackToTheNextCameraAndReportsTheFirstFailure)
{
    GeneratedCamera busy = camera(QStringLiteral("busy"), CameraDeviceType::external);
    busy.openFailure = QStringLiteral("Device or resource busy");
    {
        WebcamRig rig({ busy, camera(QStringLiteral("ok"), CameraDeviceType::builtIn) });
        rig.recorder.startPreview(std::nullopt);
        EXPECT_EQ(rig.recorder.currentCamera()->uniqueID, QStringLiteral("ok"));
    }
    GeneratedCamera broken = busy;
    broken.device.uniqueID = QStringLiteral("broken");
    broken.device.name = QStringLiteral("Camera broken");
    WebcamRig rig({ busy, broken });
    try {
        rig.recorder.startPreview(std::nullopt);
        FAIL() << "no camera can start";
    } catch (const VelotrineError& error) {
        EXPECT_TRUE(error.payload().startsWith(
            "Camera could not start. Camera busy: Recording failed: Device or resource busy"))
            << error.payload().toStdString();
    }
    EXPECT_EQ(rig.preview.shows, 0);

    WebcamRig none({});
    try {
        none.recorder.start(QDir::tempPath());
        FAIL() << "no camera";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), QStringLiteral("No camera is connected or available."));
    }
}

TEST(WebcamRecorder, aCameraThatNeverRunsFailsTheRecordingStart)
{
    QTemporaryDir package;
    GeneratedCamera stuck = camera(QStringLiteral("stuck"), CameraDeviceType::external);
    stuck.neverRuns = true;
    WebcamRig rig({ stuck });
    try {
        rig.recorder.start(package.path());
        FAIL() << "the camera never runs";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), QStringLiteral("Camera failed to start"));
    }
    EXPECT_FALSE(rig.recorder.finish());
}
