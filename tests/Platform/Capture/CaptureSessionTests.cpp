#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/CaptureFakes.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MovieInspector.h"
#include "Support/EventLoopWait.h"
#include "Support/FullDisk.h"
#include "Support/LogCapture.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace velotrine {
namespace {

using namespace std::chrono_literals;

void runEventsFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
}

// True once the take has written `count` frames, however long a loaded machine takes.
bool waitForFrames(CaptureSession& session, std::int64_t count)
{
    return test::waitUntil([&] { return session.statistics().framesWritten >= count; });
}

CaptureStopOutcome stopAndWait(CaptureSession& session)
{
    QFuture<CaptureStopOutcome> future = session.stop();
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return future.result();
}

CaptureStartRequest request(const QTemporaryDir& dir, QSize size = QSize(64, 48))
{
    CaptureStartRequest start;
    start.packageURL = dir.filePath(QStringLiteral("Take.zephyrcut"));
    start.configuration.width = size.width();
    start.configuration.height = size.height();
    start.filter.contentRect = QRectF(QPointF(0, 0), size);
    return start;
}

QString errorText(const CaptureStopOutcome& outcome)
{
    return outcome.error ? outcome.error->errorDescription() : QString();
}

// Collects the session's log lines.
using test::LogCapture;

// 1080p pictures in bursts of 50, faster than any encoder takes them.
test::FakeBackend burstsOfFullHdFrames()
{
    test::FakeBackend fakes;
    fakes.screen.size = QSize(1920, 1080);
    fakes.screen.interval = 0ms;
    fakes.screen.frameCount = 300;
    return fakes;
}

TEST(CaptureSession, startWritesTheStreamConfigurationByItsOwnRules)
{
    struct Case {
        int fps;
        QSize size;
        CaptureQuality quality;
        bool systemAudio;
        int expectedFps;
        QSize expectedSize;
    };
    const Case cases[] = {
        { 10, QSize(64, 48), CaptureQuality::balanced, false, 15, QSize(64, 48) },
        { 120, QSize(64, 48), CaptureQuality::balanced, false, 60, QSize(64, 48) },
        { 49, QSize(1, 1), CaptureQuality::balanced, true, 49, QSize(2, 2) },
        { 50, QSize(1921, 1081), CaptureQuality::compact, false, 50, QSize(1920, 1080) },
        { 30, QSize(5121, 2881), CaptureQuality::max, false, 30, QSize(3840, 2160) },
    };
    for (const Case& entry : cases) {
        test::FakeBackend fakes;
        fakes.screen.frameCount = 2;
        CaptureSession session(fakes.backend());
        QTemporaryDir dir;
        CaptureStartRequest start = request(dir, entry.size);
        start.targetFps = entry.fps;
        start.captureQuality = entry.quality;
        start.recordSystemAudio = entry.systemAudio;
        start.configuration.capturesAudio = !entry.systemAudio;
        start.configuration.showsCursor = true;
        const CaptureStreamConfiguration written = session.start(start);
        EXPECT_NEAR(1 / written.minimumFrameIntervalSeconds, entry.expectedFps, 1e-9) << entry.fps;
        // The depth for the scheduling this machine grants (captureQueueDepth's own cases follow).
        EXPECT_EQ(written.queueDepth, captureQueueDepth(entry.fps, session.threadScheduling())) << entry.fps;
        EXPECT_EQ(QSize(written.width, written.height), entry.expectedSize);
        EXPECT_FALSE(written.showsCursor);
        EXPECT_EQ(written.capturesAudio, entry.systemAudio);
        if (entry.systemAudio) {
            EXPECT_EQ(written.sampleRate, 48000);
            EXPECT_EQ(written.channelCount, 2);
        }
        ASSERT_TRUE(waitForFrames(session, 1));
        EXPECT_TRUE(stopAndWait(session).result.has_value());
    }
}

// Threads that wait their turn among every other busy thread get a deeper queue.
TEST(CaptureSession, theQueueDepthFollowsTheFrameRateAndDoublesWithoutRealTimePriority)
{
    struct Case {
        int requestedFps;
        CaptureThreadScheduling scheduling;
        int expectedDepth;
    };
    const Case cases[] = {
        { 30, CaptureThreadScheduling::realTime, 4 },
        { 49, CaptureThreadScheduling::realTime, 4 },
        { 50, CaptureThreadScheduling::realTime, 6 },
        { 120, CaptureThreadScheduling::realTime, 6 },
        { 30, CaptureThreadScheduling::raisedNiceness, 8 },
        { 30, CaptureThreadScheduling::normal, 8 },
        { 60, CaptureThreadScheduling::normal, 12 },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(captureQueueDepth(entry.requestedFps, entry.scheduling), entry.expectedDepth)
            << entry.requestedFps << " fps, scheduling " << int(entry.scheduling);
}

TEST(CaptureSession, videoSettingsScaleTheBitRateByQualityWithAFloor)
{
    struct Case {
        QSize size;
        CaptureQuality quality;
        std::int64_t bitRate;
    };
    const Case cases[] = {
        { QSize(1920, 1080), CaptureQuality::compact, 4147200 },
        { QSize(1920, 1080), CaptureQuality::balanced, 6220800 },
        { QSize(1920, 1080), CaptureQuality::max, 8294400 },
        { QSize(640, 480), CaptureQuality::compact, 2000000 },
    };
    for (const Case& entry : cases) {
        const VideoEncoderSettings video = captureVideoSettings(entry.size, 30, false, entry.quality);
        EXPECT_EQ(video.codec, VideoCodec::h264);
        EXPECT_EQ(video.bitRate, entry.bitRate);
        EXPECT_EQ(video.profile, "main");
        EXPECT_FALSE(video.allowFrameReordering);
        EXPECT_EQ(video.keyFrameInterval, 30);
        EXPECT_EQ(video.preset, "veryfast");
    }
    EXPECT_EQ(captureVideoSettings(QSize(2560, 1440), 30, false, CaptureQuality::max).preset, "veryfast");
    EXPECT_EQ(captureVideoSettings(QSize(3840, 2160), 30, false, CaptureQuality::max).preset, "ultrafast");
    const VideoEncoderSettings alpha = captureVideoSettings(QSize(800, 600), 30, true, CaptureQuality::max);
    EXPECT_EQ(alpha.codec, VideoCodec::proRes4444);
    EXPECT_EQ(alpha.bitRate, 0);
}

TEST(CaptureSession, aSecondStartFailsAndTheRunningRecordingGoesOn)
{
    test::FakeBackend fakes;
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    session.start(request(dir));
    ASSERT_TRUE(waitForFrames(session, 1));
    QTemporaryDir other;
    try {
        session.start(request(other));
        FAIL() << "a second start was accepted";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "Recording failed: Already recording");
    }
    EXPECT_FALSE(QDir(other.filePath(QStringLiteral("Take.zephyrcut/Media"))).exists());
    const std::int64_t before = session.statistics().framesWritten;
    EXPECT_TRUE(test::waitUntil([&] { return session.statistics().framesWritten > before; }, 30000));
    EXPECT_TRUE(session.isRecording());
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    EXPECT_EQ(outcome.result->videoPath, dir.filePath(QStringLiteral("Take.zephyrcut/Media/screen.mov")));
    EXPECT_EQ(session.state(), CaptureSession::State::idle);
}

TEST(CaptureSession, stopFailsWithNotRecordingBeforeAStartAndTheSecondTime)
{
    test::FakeBackend fakes;
    CaptureSession session(fakes.backend());
    EXPECT_EQ(errorText(stopAndWait(session)), "Recording failed: Not recording");
    QTemporaryDir dir;
    session.start(request(dir));
    ASSERT_TRUE(waitForFrames(session, 1));
    EXPECT_TRUE(stopAndWait(session).result.has_value());
    EXPECT_EQ(errorText(stopAndWait(session)), "Recording failed: Not recording");
    EXPECT_THROW(stopAndWait(session).value(), VelotrineError);
}

TEST(CaptureSession, aTakeWithoutFramesFailsWithTheStreamErrorOrTheNoFramesText)
{
    struct Case {
        std::optional<QString> streamError;
        QString expected;
    };
    const Case cases[] = {
        { std::nullopt, QStringLiteral("Recording failed: ") + CaptureSession::noFramesMessage() },
        { QStringLiteral("The recorded window was closed"),
            QStringLiteral("Recording failed: The recorded window was closed") },
    };
    for (const Case& entry : cases) {
        test::FakeBackend fakes;
        fakes.screen.frameCount = 0;
        fakes.screen.errorAfterFrames = entry.streamError;
        CaptureSession session(fakes.backend());
        int errors = 0;
        QObject::connect(&session, &CaptureSession::errorOccurred, [&] { ++errors; });
        QTemporaryDir dir;
        session.start(request(dir));
        // The stream's error, when it has one, is in before the stop.
        if (entry.streamError) {
            ASSERT_TRUE(test::waitUntil([&] { return errors > 0; }));
        }
        const CaptureStopOutcome outcome = stopAndWait(session);
        EXPECT_EQ(errorText(outcome), entry.expected);
        // The finished (empty) movie stays.
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Take.zephyrcut/Media/screen.mov"))));
    }
    EXPECT_TRUE(CaptureSession::noFramesMessage().contains("Ctrl+Q"));
    EXPECT_FALSE(CaptureSession::noFramesMessage().contains(QStringLiteral("⌘")));
}

TEST(CaptureSession, incompleteFramesAreNeitherWrittenNorCountedAsLost)
{
    test::FakeBackend fakes;
    fakes.screen.complete = false;
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    session.start(request(dir));
    ASSERT_TRUE(test::waitUntil([&] { return session.statistics().source.framesDelivered >= 5; }));
    EXPECT_EQ(session.statistics().framesWritten, 0);
    EXPECT_EQ(session.statistics().dropped, 0);
    EXPECT_EQ(
        errorText(stopAndWait(session)), QStringLiteral("Recording failed: ") + CaptureSession::noFramesMessage());
}

TEST(CaptureSession, aStreamThatCannotBeStoppedStillGetsItsFilesFinished)
{
    test::FakeBackend fakes;
    fakes.screen.failStop = true;
    fakes.screen.colourAt = [](double) { return qRgb(20, 200, 40); };
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    CaptureStartRequest start = request(dir);
    start.recordSystemAudio = true;
    start.recordMicrophone = true;
    session.start(start);
    // Five frames, however long a loaded machine takes for them.
    EXPECT_TRUE(test::waitUntil([&] { return session.statistics().framesWritten >= 5; }, 30000));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    EXPECT_GE(movie->videoPackets.size(), 5);
    ASSERT_TRUE(outcome.result->systemAudioPath);
    EXPECT_TRUE(test::inspectMovie(*outcome.result->systemAudioPath).has_value());
    // The microphone was still stopped and its file finished.
    ASSERT_TRUE(outcome.result->microphonePath);
    const auto microphone = test::inspectMovie(*outcome.result->microphonePath);
    ASSERT_TRUE(microphone && microphone->audio);
    EXPECT_GT(microphone->audio->durationSeconds, 0.1);
}

TEST(CaptureSession, aStartThatFailsLeavesNoMovieAndNoSystemAudioFile)
{
    struct Case {
        bool screenFails;
        bool soundFails;
        QString expected;
    };
    const Case cases[] = {
        { true, false, "Recording failed: X11 capture: The display went away" },
        { false, true, "Recording failed: X11 capture: Cannot connect to the sound server: Connection refused" },
    };
    for (const Case& entry : cases) {
        test::FakeBackend fakes;
        fakes.screen.failStart = entry.screenFails;
        fakes.systemAudio.failOpen = entry.soundFails;
        CaptureSession session(fakes.backend());
        QTemporaryDir dir;
        CaptureStartRequest start = request(dir);
        start.recordSystemAudio = true;
        start.recordMicrophone = true;
        try {
            session.start(start);
            ADD_FAILURE() << "the start succeeded";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.errorDescription(), entry.expected);
        }
        EXPECT_EQ(session.state(), CaptureSession::State::idle);
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Take.zephyrcut/Media"))).isEmpty());
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Take.zephyrcut/Audio"))).isEmpty());
        // The session can start again.
        fakes.screen.failStart = false;
        fakes.systemAudio.failOpen = false;
        session.start(start);
        ASSERT_TRUE(waitForFrames(session, 1));
        EXPECT_TRUE(stopAndWait(session).result.has_value());
    }
}

TEST(CaptureSession, systemAudioWithoutBuffersIsNotReturnedAndItsFileIsRemoved)
{
    test::FakeBackend fakes;
    fakes.systemAudio.silent = true;
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    CaptureStartRequest start = request(dir);
    start.recordSystemAudio = true;
    session.start(start);
    ASSERT_TRUE(waitForFrames(session, 3));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    EXPECT_FALSE(outcome.result->systemAudioPath.has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Take.zephyrcut/Audio/system.m4a"))));
    EXPECT_FALSE(outcome.result->microphonePath.has_value());
}

TEST(CaptureSession, soundBeforeTheFirstFrameIsDroppedAndTheFilesMatchTheMovie)
{
    test::FakeBackend fakes;
    fakes.microphone.format = AudioCaptureFormat { 44100, 1 };
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Take.zephyrcut"));
    // Leftovers of an earlier take are replaced.
    QDir().mkpath(package + QStringLiteral("/Media"));
    QDir().mkpath(package + QStringLiteral("/Audio"));
    for (const char* name : { "/Media/screen.mov", "/Audio/system.m4a", "/Audio/microphone.m4a" }) {
        QFile old(package + QString::fromLatin1(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old take");
    }
    CaptureStartRequest start = request(dir);
    start.recordSystemAudio = true;
    start.recordMicrophone = true;
    const auto started = std::chrono::steady_clock::now();
    session.start(start);
    // A second and a half and ten frames, however long a loaded machine takes for the frames:
    // the time sets the take's length, which nothing else can.
    runEventsFor(1500ms);
    EXPECT_TRUE(test::waitUntil([&] { return session.statistics().framesWritten >= 10; }, 30000));
    const double ranSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const CaptureStopOutcome outcome = stopAndWait(session);
    const std::int64_t frames = session.statistics().framesWritten;
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    ASSERT_TRUE(outcome.result->systemAudioPath && outcome.result->microphonePath);
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    const auto system = test::inspectMovie(*outcome.result->systemAudioPath);
    const auto microphone = test::inspectMovie(*outcome.result->microphonePath);
    ASSERT_TRUE(movie && movie->video && movie->audio && system && system->audio && microphone && microphone->audio);
    EXPECT_EQ(movie->audio->sampleRate, 48000);
    EXPECT_EQ(movie->audio->channels, 2);
    EXPECT_EQ(microphone->audio->sampleRate, 44100);
    EXPECT_EQ(microphone->audio->channels, 1);
    const double video = movie->video->durationSeconds;
    // The movie spans its frames' times: the fake sends them at least 33 ms apart, and all
    // within the time the take ran.
    EXPECT_GE(video, double(frames - 1) * 0.033);
    EXPECT_LE(video, ranSeconds + 0.05);
    // 200 ms of sound from before the first frame arrived and was dropped.
    EXPECT_NEAR(movie->audio->durationSeconds, video, 0.12);
    EXPECT_NEAR(system->audio->durationSeconds, video, 0.12);
    EXPECT_NEAR(microphone->audio->durationSeconds, video, 0.12);
}

TEST(CaptureSession, soundThatFirstComesAfterTheFirstFrameIsLedInBySilenceFromTheMoviesStart)
{
    test::FakeBackend fakes;
    // As a sound server that hands on nothing until its output wakes from an idle block.
    fakes.systemAudio.startOffset = 600ms;
    fakes.microphone.format = AudioCaptureFormat { 44100, 1 };
    fakes.microphone.startOffset = 600ms;
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    CaptureStartRequest start = request(dir);
    start.recordSystemAudio = true;
    start.recordMicrophone = true;
    session.start(start);
    runEventsFor(1500ms);
    EXPECT_TRUE(test::waitUntil([&] { return session.statistics().framesWritten >= 10; }, 30000));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    ASSERT_TRUE(outcome.result->systemAudioPath && outcome.result->microphonePath);
    for (const QString& path :
        { outcome.result->videoPath, *outcome.result->systemAudioPath, *outcome.result->microphonePath }) {
        const std::optional<test::AudioPackets> packets = test::audioPacketsOf(path);
        ASSERT_TRUE(packets && !packets->packets.empty()) << path.toStdString();
        const double begins
            = double(packets->packets.front().pts) * packets->timeBaseNumerator / packets->timeBaseDenominator;
        EXPECT_LE(begins, 0.0) << path.toStdString() << ": the sound starts after the movie";
        // Silence leads in: the tone (0.3 loud) comes only once its samples came.
        AudioFileReader reader(path, AudioReaderChannels::mono);
        float peak = 0;
        for (const float sample : reader.read(AudioFileReader::kSampleRate / 10))
            peak = std::max(peak, std::abs(sample));
        EXPECT_LT(peak, 0.01f) << path.toStdString();
    }
}

TEST(CaptureSession, aMicrophoneWithoutAFormatIsLoggedAndTheTakeGoesOn)
{
    LogCapture log;
    test::FakeBackend fakes;
    fakes.microphone.openError = VelotrineError::recordingFailed(QStringLiteral("Microphone format unavailable"));
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    CaptureStartRequest start = request(dir);
    start.recordMicrophone = true;
    session.start(start);
    ASSERT_TRUE(waitForFrames(session, 1));
    EXPECT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("Mic start failed")); }));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    EXPECT_FALSE(outcome.result->microphonePath.has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Take.zephyrcut/Audio/microphone.m4a"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Mic start failed: Microphone format unavailable")));
}

TEST(CaptureSession, inputKeepsItsOrderOneImagePerIdAndNothingAfterTheStop)
{
    test::FakeBackend fakes;
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    CaptureStartRequest start = request(dir, QSize(320, 200));
    start.filter.contentRect = QRectF(100, 50, 320, 200);
    start.recordInteractions = true;
    const std::int64_t before = test::steadyNowNs();
    session.start(start);
    auto input = fakes.input;
    // The first frame sets the events' time origin.
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(input->mutex);
        return input->timelineZero.has_value();
    }));
    ASSERT_TRUE(input->onEvent && input->onCursor);
    EXPECT_EQ(input->space, CaptureCoordinateSpace { QRectF(100, 50, 320, 200) });
    ASSERT_TRUE(input->timelineZero.has_value());
    EXPECT_GE(*input->timelineZero, before);

    std::vector<InteractionEvent> sent;
    for (int i = 0; i < 5; ++i) {
        InteractionEvent event;
        event.id = QUuid::createUuid();
        event.kind = i % 2 ? InteractionEventKind::click : InteractionEventKind::move;
        event.x = 0.1 * i;
        sent.push_back(event);
        input->onEvent(event);
    }
    const CapturedCursor arrow { QStringLiteral("a1"), QByteArray("png"), 0, 0 };
    const CapturedCursor hand { QStringLiteral("b2"), QByteArray("png2"), 0.5, 0.5 };
    input->onCursor(arrow);
    input->onCursor(hand);
    input->onCursor(arrow);
    const CaptureStopOutcome outcome = stopAndWait(session);
    input->onEvent(sent.front()); // after the stop
    // Proves that it is not taken: a slow machine can only make it pass.
    runEventsFor(50ms);
    ASSERT_TRUE(outcome.result);
    const InteractionTrack& track = outcome.result->interactions;
    ASSERT_EQ(track.events.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(track.events[i], sent[size_t(i)]);
    EXPECT_EQ(track.cursorSprites, (QList<CapturedCursor> { arrow, hand }));
    EXPECT_EQ(track.captureWidth, 320);
    EXPECT_EQ(track.captureHeight, 200);
    EXPECT_EQ(outcome.result->size, QSize(320, 200));
    EXPECT_TRUE(input->stopped);
}

TEST(CaptureSession, framesTheEncoderCannotTakeAreDroppedAndCounted)
{
    test::FakeBackend fakes = burstsOfFullHdFrames();
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    session.start(request(dir, QSize(1920, 1080)));
    ASSERT_TRUE(test::waitUntil([&] { return session.statistics().dropped > 0; }));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    const CaptureStatistics statistics = session.statistics();
    EXPECT_GT(outcome.result->dropped, 0);
    EXPECT_EQ(outcome.result->dropped, statistics.dropped);
    EXPECT_LE(statistics.framesWritten + statistics.dropped, 300);
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoPackets.size(), statistics.framesWritten);
}

// Every grab time the source lost counts as a dropped frame of the take, whatever lost it, and
// its late pictures as late ones.
TEST(CaptureSession, theGrabTimesTheSourceLostAreDroppedFramesAndItsLateOnesLate)
{
    test::FakeBackend fakes;
    fakes.screen.frameCount = 3; // too few to fill the encoder's queue
    fakes.screen.reported.ticksMissed = 2;
    fakes.screen.reported.ticksWithoutBuffer = 1;
    fakes.screen.reported.ticksServerBehind = 4;
    fakes.screen.reported.ticksLate = 3;
    CaptureSession session(fakes.backend());
    QTemporaryDir dir;
    session.start(request(dir));
    ASSERT_TRUE(test::waitUntil([&] { return session.statistics().source.framesDelivered >= 3; }));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    EXPECT_EQ(outcome.result->dropped, 7);
    const CaptureFrameCounts counts = session.frameCounts();
    EXPECT_EQ(counts.dropped, 7);
    EXPECT_EQ(counts.late, 3);
}

// Frames that arrive faster than the encoder takes them fill its queue: the encoder steps to a
// faster setting, the keep-up handler hears it once however often it steps, the movie stays one
// playable stream of every frame written, and the take's log gives its counts.
TEST(CaptureSession, aFullQueueStepsTheEncoderFasterSaysSoOnceAndLogsTheCounts)
{
    test::FakeBackend fakes = burstsOfFullHdFrames();
    CaptureSession session(fakes.backend());
    int keepUpCalls = 0;
    session.setKeepUpHandler([&] { ++keepUpCalls; });
    QTemporaryDir dir;
    LogCapture log;
    session.start(request(dir, QSize(1920, 1080)));
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return keepUpCalls > 0;
    }));
    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(keepUpCalls, 1);
    const CaptureStatistics statistics = session.statistics();
    EXPECT_GE(statistics.encoderFasterSteps, 1);
    EXPECT_GE(statistics.encoderRung, 1);
    const CaptureFrameCounts counts = session.frameCounts();
    EXPECT_EQ(counts.delivered, statistics.framesWritten);
    EXPECT_EQ(counts.dropped, outcome.result->dropped);
    EXPECT_EQ(counts.late, statistics.source.ticksLate);
    EXPECT_TRUE(log.contains(QStringLiteral("Capture stopped: %1 frames delivered, %2 dropped, %3 late")
                                 .arg(counts.delivered)
                                 .arg(counts.dropped)
                                 .arg(counts.late)))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Encoder stepped faster to superfast")));
    const auto movie = test::inspectMovie(outcome.result->videoPath);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->videoPackets.size(), statistics.framesWritten);
    EXPECT_EQ(movie->video->profile, FF_PROFILE_H264_MAIN);
}

// A disk that fills during a take stops it at the first write that fails: nothing more is
// taken in, the main thread hears why once, and the stop keeps what reached the movie as a
// take that plays.
TEST(CaptureSession, aDiskThatFillsStopsTheTakeAtOnceAndKeepsWhatWasWritten)
{
    test::SmallTmpfs disk(32 * 1024 * 1024);
    if (!disk.isMounted())
        VELOTRINE_SKIP_WITHOUT("no small tmpfs here (needs root)");
    test::FakeBackend fakes;
    fakes.screen.size = QSize(320, 240);
    fakes.screen.interval = 10ms;
    fakes.screen.frameCount = 1000000;
    fakes.screen.colourAt = [](double seconds) { return qRgb(int(seconds * 997) % 256, int(seconds * 131) % 256, 40); };
    CaptureSession session(fakes.backend());
    std::vector<VelotrineError> reasons;
    session.setInterruptionHandler([&](const VelotrineError& reason) { reasons.push_back(reason); });
    CaptureStartRequest start;
    start.packageURL = disk.filePath(QStringLiteral("Take.zephyrcut"));
    start.configuration.width = 320;
    start.configuration.height = 240;
    start.filter.contentRect = QRectF(0, 0, 320, 240);
    session.start(start);
    const QString movie = disk.filePath(QStringLiteral("Take.zephyrcut/Media/screen.mov"));
    // A whole fragment reaches the disk before it fills.
    ASSERT_TRUE(test::waitUntil([&] { return test::topLevelBoxesOf(movie).types.contains("mdat"); }));
    disk.fillLeaving(0);

    ASSERT_TRUE(test::waitUntil([&] { return !reasons.empty(); })) << "the take stops itself";
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons.front().kind(), VelotrineError::Kind::diskFull);
    const std::int64_t written = session.statistics().framesWritten;
    const std::int64_t delivered = session.statistics().source.framesDelivered;
    ASSERT_TRUE(test::waitUntil([&] { return session.statistics().source.framesDelivered >= delivered + 20; }));
    EXPECT_EQ(session.statistics().framesWritten, written) << "nothing is taken in after the failure";

    const CaptureStopOutcome outcome = stopAndWait(session);
    ASSERT_TRUE(outcome.result) << errorText(outcome).toStdString();
    ASSERT_TRUE(outcome.interruption);
    EXPECT_EQ(outcome.interruption->kind(), VelotrineError::Kind::diskFull);
    const test::TopLevelBoxes boxes = test::topLevelBoxesOf(outcome.result->videoPath);
    EXPECT_TRUE(boxes.endsOnABox) << "the fragment the disk cut short is not kept";
    EXPECT_TRUE(boxes.types.contains("moof"));
    const auto kept = test::inspectMovie(outcome.result->videoPath);
    ASSERT_TRUE(kept) << "the kept take opens";
    EXPECT_GE(kept->videoPackets.size(), qsizetype(1));
    EXPECT_EQ(reasons.size(), 1u);
}

} // namespace
} // namespace velotrine
