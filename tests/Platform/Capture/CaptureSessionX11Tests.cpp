#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/MovieInspector.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velotrine {
namespace {

using namespace std::chrono_literals;

constexpr QRgb kFirstColour = 0xffd03020;
constexpr QRgb kSecondColour = 0xff2050e0;

CaptureBackend backendOn(const test::XvfbServer& server)
{
    CaptureBackend backend = CaptureBackend::platform();
    const QByteArray display = server.displayName();
    backend.makeScreenSource
        = [display](const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration) {
              return std::make_unique<X11ScreenSource>(filter, configuration, display);
          };
    return backend;
}

// Records the whole 1280×720 screen for `seconds`, the full-screen window turning from the
// first colour to the second after one second.
CaptureStopOutcome recordColourChange(test::XvfbServer& server, const QString& package, bool withSound, double seconds)
{
    const xcb_window_t window = server.createWindow(0, 0, 1280, 720, kFirstColour & 0xffffff);
    CaptureSession session(backendOn(server));
    CaptureStartRequest start;
    start.packagePath = package;
    start.filter.displayFrame = QRectF(0, 0, 1280, 720);
    start.filter.contentRect = start.filter.displayFrame;
    start.configuration.width = 1280;
    start.configuration.height = 720;
    start.recordSystemAudio = withSound;
    start.recordMicrophone = withSound;
    session.start(start);
    std::thread painter([&] {
        std::this_thread::sleep_for(1s);
        server.fillWindow(window, kSecondColour & 0xffffff);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    painter.join();
    QFuture<CaptureStopOutcome> stopped = session.stop();
    stopped.waitForFinished();
    return stopped.result();
}

bool near(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 10 && std::abs(qGreen(actual) - qGreen(expected)) <= 10
        && std::abs(qBlue(actual) - qBlue(expected)) <= 10;
}

TEST(CaptureSessionX11, recordsTheScreenAsH264MainWithKeyFramesEverySecond)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb is not available";
    QTemporaryDir dir;
    const CaptureStopOutcome outcome
        = recordColourChange(server, dir.filePath(QStringLiteral("Take.zephyrcut")), false, 3.0);
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->what() : "");
    EXPECT_EQ(outcome.result->size, QSize(1280, 720));
    EXPECT_EQ(outcome.result->dropped, 0);
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_FALSE(movie->audio.has_value());
    EXPECT_EQ(movie->video->codecName, "h264");
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
    EXPECT_EQ(movie->video->width, 1280);
    EXPECT_EQ(movie->video->height, 720);
    EXPECT_EQ(movie->bFrames, 0);
    EXPECT_EQ(movie->video->videoDelay, 0);
    EXPECT_NEAR(movie->video->durationSeconds, 3.0, 0.25);
    EXPECT_GE(movie->videoPackets.size(), 80);
    int sinceKey = 0;
    for (const auto& packet : movie->videoPackets) {
        sinceKey = packet.key ? 0 : sinceKey + 1;
        EXPECT_LT(sinceKey, 30);
    }
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(outcome.result->videoPath, 0.5)), kFirstColour));
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(outcome.result->videoPath, 2.0)), kSecondColour));
}

TEST(CaptureSessionX11, recordsSystemAudioAndTheMicrophoneAlongTheMovie)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb is not available";
    test::PulseTestServer sound;
    if (!sound.isRunning())
        GTEST_SKIP() << "PulseAudio is not available";
    QTemporaryDir dir;
    const CaptureStopOutcome outcome
        = recordColourChange(server, dir.filePath(QStringLiteral("Take.zephyrcut")), true, 3.0);
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->what() : "");
    ASSERT_TRUE(outcome.result->systemAudioPath && outcome.result->microphonePath);
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    const auto system = test::inspectMovie(*outcome.result->systemAudioPath);
    const auto microphone = test::inspectMovie(*outcome.result->microphonePath);
    ASSERT_TRUE(movie && movie->video && movie->audio && system && system->audio && microphone && microphone->audio);
    EXPECT_EQ(movie->audio->codecName, "aac");
    EXPECT_EQ(movie->audio->sampleRate, 48000);
    EXPECT_EQ(movie->audio->channels, 2);
    EXPECT_EQ(microphone->audio->sampleRate, 44100);
    const double video = movie->video->durationSeconds;
    EXPECT_NEAR(video, 3.0, 0.25);
    // The sound server's latency may keep the last tenth of a second out of the sound.
    EXPECT_NEAR(movie->audio->durationSeconds, video, 0.2);
    EXPECT_NEAR(system->audio->durationSeconds, video, 0.2);
    EXPECT_NEAR(microphone->audio->durationSeconds, video, 0.2);
}

} // namespace
} // namespace velotrine
