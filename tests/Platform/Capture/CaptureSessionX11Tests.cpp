#include "Platform/Capture/CaptureFakes.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MovieInspector.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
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
    // was published are neither). The count of lost frames also holds the grab times a busy
    // machine made the source skip, which delivered nothing.
    const ScreenSourceStatistics& source = take.statistics.source;
    const std::int64_t neverGrabbed = source.ticksMissed + source.ticksWithoutBuffer + source.ticksServerBehind;
    EXPECT_LE(
        std::int64_t(movie->videoPackets.size()) + outcome.result->dropped - neverGrabbed, source.framesDelivered);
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

// When a file's sound first rises above half loud, on its own timeline (gaps count as silence).
std::optional<double> loudOnset(const QString& path)
{
    AudioFileReader reader(path, AudioReaderChannels::mono);
    for (;;) {
        const double at = reader.positionSeconds();
        const std::vector<float> chunk = reader.read(4800);
        if (chunk.empty())
            return std::nullopt;
        for (std::size_t i = 0; i < chunk.size(); ++i)
            if (std::abs(chunk[i]) > 0.5f)
                return at + double(i) / AudioFileReader::kSampleRate;
    }
}

// The first sound packet's time: where the file's sound track begins.
std::optional<double> soundStart(const QString& path)
{
    const std::optional<test::AudioPackets> packets = test::audioPacketsOf(path);
    if (!packets || packets->packets.empty())
        return std::nullopt;
    return double(packets->packets.front().pts) * packets->timeBaseNumerator / packets->timeBaseDenominator;
}

// A first take on an output nobody played to: the idle null sink is in the middle of a long
// block, so its sound reaches the take only some time after the first frame, and its latency
// then says the samples waited far longer than they did. A beep at a known moment, with the
// screen turning at the same moment, must land within a frame of it, in every sound file, and
// every sound file must start with the movie.
TEST(CaptureSessionX11, aFirstTakeOnAnIdleOutputHasSoundFromTheStartAndTheBeepWithinAFrame)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    // No player: the output idles, and the microphone falls back to its monitor as well.
    test::PulseTestServer sound(test::PulseTestServer::Options { false, false });
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    QTemporaryDir dir;
    const xcb_window_t window = server.createWindow(0, 0, 1280, 720, kFirstColour & 0xffffff);
    CaptureBackend backend = backendOn(server);
    // The input monitor is told the first frame's time, the zero of the movie's timeline.
    auto input = std::make_shared<test::FakeInteractionSource::Log>();
    backend.makeInteractionSource = [input] { return std::make_unique<test::FakeInteractionSource>(input); };
    CaptureSession session(std::move(backend));
    CaptureStartRequest start;
    start.packageURL = dir.filePath(QStringLiteral("Take.zephyrcut"));
    start.filter.displayFrame = QRectF(0, 0, 1280, 720);
    start.filter.contentRect = start.filter.displayFrame;
    start.configuration.width = 1280;
    start.configuration.height = 720;
    start.recordSystemAudio = true;
    start.recordMicrophone = true;
    start.recordInteractions = true;
    session.start(start);
    // Past the idle block (at most two seconds), the beep, and a second after it.
    const auto runFor = [&](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    runFor(2500ms);
    // From a thread of its own, while this one goes on handling the take's events.
    std::future<std::optional<std::int64_t>> beeping = std::async(std::launch::async,
        [&] { return test::PulseTestServer::beep([&] { server.fillWindow(window, kSecondColour & 0xffffff); }); });
    while (beeping.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::optional<std::int64_t> beepNs = beeping.get();
    runFor(1000ms);
    QFuture<CaptureStopOutcome> stopped = session.stop();
    stopped.waitForFinished();
    const CaptureStopOutcome outcome = stopped.result();
    ASSERT_TRUE(beepNs) << "no playback stream";
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->what() : "");
    ASSERT_TRUE(outcome.result->systemAudioPath && outcome.result->microphonePath);
    std::optional<std::int64_t> zeroNs;
    {
        std::lock_guard lock(input->mutex);
        zeroNs = input->timelineZero;
    }
    ASSERT_TRUE(zeroNs);
    const double beepAt = double(*beepNs - *zeroNs) / 1e9;
    constexpr double kFrame = 1.0 / 30;
    // The picture turned when the beep sounded, by the first grab after it (when the grabs kept
    // their schedule: a machine too busy for that is not asked about the picture).
    if (session.statistics().source.framesDelivered >= 100) {
        const QString movie = outcome.result->videoPath;
        EXPECT_FALSE(near(test::meanCentreColour(test::movieFrameAt(movie, beepAt - kFrame)), kSecondColour));
        EXPECT_TRUE(near(test::meanCentreColour(test::movieFrameAt(movie, beepAt + kFrame)), kSecondColour));
    }
    for (const QString& path :
        { outcome.result->videoPath, *outcome.result->systemAudioPath, *outcome.result->microphonePath }) {
        const std::optional<double> begins = soundStart(path);
        ASSERT_TRUE(begins) << path.toStdString();
        EXPECT_LE(*begins, kFrame) << path.toStdString() << ": the sound starts after the movie";
        const std::optional<double> onset = loudOnset(path);
        ASSERT_TRUE(onset) << path.toStdString() << ": no beep";
        EXPECT_NEAR(*onset, beepAt, kFrame) << path.toStdString();
    }
}

} // namespace
} // namespace velotrine
