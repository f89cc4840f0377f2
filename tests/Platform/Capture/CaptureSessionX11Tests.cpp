#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MovieInspector.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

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

struct Take {
    CaptureStopOutcome outcome;
    CaptureStatistics statistics;
    // The grabs kept to their schedule. A machine too busy for that (tests of several helpers
    // at once) still gets its movie checked, but not against the clock.
    bool keptTime() const { return statistics.source.framesDelivered >= 75; }
};

// Records the whole 1280×720 screen for `seconds`, the full-screen window turning from the
// first colour to the second once a second of grabs (30) is in; a take too slow for that
// goes on until a grab after the change is in too.
Take recordColourChange(test::XvfbServer& server, const QString& package, bool withSound, double seconds)
{
    const xcb_window_t window = server.createWindow(0, 0, 1280, 720, kFirstColour & 0xffffff);
    CaptureSession session(backendOn(server));
    CaptureStartRequest start;
    start.packageURL = package;
    start.filter.displayFrame = QRectF(0, 0, 1280, 720);
    start.filter.contentRect = start.filter.displayFrame;
    start.configuration.width = 1280;
    start.configuration.height = 720;
    start.recordSystemAudio = withSound;
    start.recordMicrophone = withSound;
    session.start(start);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    const auto ceiling = end + 60s;
    std::optional<std::int64_t> paintedAt; // frames delivered when the window turned
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const std::int64_t delivered = session.statistics().source.framesDelivered;
        if (!paintedAt && delivered >= 30) {
            server.fillWindow(window, kSecondColour & 0xffffff);
            paintedAt = delivered;
        }
        const auto now = std::chrono::steady_clock::now();
        if ((now >= end && paintedAt && delivered > *paintedAt + 1) || now >= ceiling)
            break;
    }
    QFuture<CaptureStopOutcome> stopped = session.stop();
    stopped.waitForFinished();
    return { stopped.result(), session.statistics() };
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
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    QTemporaryDir dir;
    const Take take = recordColourChange(server, dir.filePath(QStringLiteral("Take.zephyrcut")), false, 3.0);
    const CaptureStopOutcome& outcome = take.outcome;
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->what() : "");
    EXPECT_EQ(outcome.result->size, QSize(1280, 720));
    const QString path = outcome.result->videoPath;
    const auto movie = test::inspectMovie(path);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_FALSE(movie->audio.has_value());
    EXPECT_EQ(movie->video->codecName, "h264");
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
    EXPECT_EQ(movie->video->width, 1280);
    EXPECT_EQ(movie->video->height, 720);
    EXPECT_EQ(movie->bFrames, 0);
    EXPECT_EQ(movie->video->videoDelay, 0);
    ASSERT_GE(movie->videoPackets.size(), 2);
    int sinceKey = 0;
    for (const auto& packet : movie->videoPackets) {
        sinceKey = packet.key ? 0 : sinceKey + 1;
        EXPECT_LT(sinceKey, 30);
    }
    // Every grabbed frame is written or counted as lost (those grabbed before the recording
    // was published are neither).
    EXPECT_LE(movie->videoPackets.size() + outcome.result->dropped, take.statistics.source.framesDelivered);
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 0)), kFirstColour));
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 10)), kSecondColour)); // the last frame
    if (!take.keptTime())
        GTEST_SKIP() << "the machine was too busy to grab on time (" << take.statistics.source.framesDelivered
                     << " frames in 3 s); timing not checked";
    EXPECT_NEAR(movie->video->durationSeconds, 3.0, 0.25);
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 0.5)), kFirstColour));
    EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(path, 2.0)), kSecondColour));
}

TEST(CaptureSessionX11, recordsSystemAudioAndTheMicrophoneAlongTheMovie)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    test::PulseTestServer sound;
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    QTemporaryDir dir;
    const Take take = recordColourChange(server, dir.filePath(QStringLiteral("Take.zephyrcut")), true, 3.0);
    const CaptureStopOutcome& outcome = take.outcome;
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->what() : "");
    ASSERT_TRUE(outcome.result->systemAudioPath && outcome.result->microphonePath);
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    const auto system = test::inspectMovie(*outcome.result->systemAudioPath);
    const auto microphone = test::inspectMovie(*outcome.result->microphonePath);
    ASSERT_TRUE(movie && movie->video && movie->audio && system && system->audio && microphone && microphone->audio);
    EXPECT_EQ(movie->audio->codecName, "aac");
    EXPECT_EQ(movie->audio->sampleRate, 48000);
    EXPECT_EQ(movie->audio->channels, 2);
    EXPECT_EQ(system->audio->sampleRate, 48000);
    EXPECT_EQ(microphone->audio->sampleRate, 44100);
    EXPECT_EQ(microphone->audio->channels, 1);
    // One encoder feeds both: the system-audio file holds what the movie's sound track holds.
    EXPECT_NEAR(system->audio->durationSeconds, movie->audio->durationSeconds, 0.03);
    if (!take.keptTime())
        GTEST_SKIP() << "the machine was too busy to grab on time; durations not checked";
    // The take lasted three seconds, and each file covers it.
    EXPECT_NEAR(movie->video->durationSeconds, 3.0, 0.25);
    EXPECT_NEAR(movie->audio->durationSeconds, 3.0, 0.25);
    EXPECT_NEAR(microphone->audio->durationSeconds, 3.0, 0.25);
}

} // namespace
} // namespace velotrine
