#include "Platform/Media/PreviewPlaybackPipeline.h"

#include "Platform/Media/BackgroundDecodePriority.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>

#include "Support/EventLoopWait.h"
#include "Support/ThreadNiceness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace velotrine {
namespace {

// The sound is a quarter sine over the whole file, so each sample's value tells the time it
// was taken from; 16-bit PCM keeps that to a fraction of a millisecond below 3 s.
constexpr double kPositionSeconds = 4.0;
constexpr double kPositionAmplitude = 0.9;
constexpr double kPositionHz = 1.0 / (4.0 * kPositionSeconds);

const QString& positionFixture()
{
    static QTemporaryDir* folder = new QTemporaryDir();
    static const QString path = [] {
        const QString file = folder->filePath(QStringLiteral("position.mov"));
        TestPatternOptions options;
        options.durationSeconds = kPositionSeconds;
        options.size = QSize(160, 90);
        options.frameRate = 30;
        options.audio = TestPatternAudio::pcm;
        options.toneHz = kPositionHz;
        options.toneAmplitude = kPositionAmplitude;
        writeTestPattern(file, options);
        return file;
    }();
    return path;
}

double positionOfSample(float value)
{
    return std::asin(std::clamp(double(value) / kPositionAmplitude, -1.0, 1.0)) / (2 * std::numbers::pi * kPositionHz);
}

// True on a thread while the fake server's request runs on it.
thread_local bool t_askedHere = false;

// A sound server whose time is the test's: it plays what was written as the test moves time
// on, asks for more each time (waking on the test's thread, as a real server wakes on its
// own), answers a timing asked for when the time moves on, and stalls or goes away on cue.
class FakeSoundServer {
public:
    static constexpr std::size_t kTargetFrames = 1440; // 30 ms

    void advance(double seconds)
    {
        std::function<void()> wakeUp;
        {
            std::lock_guard lock(m_mutex);
            if (m_runId != 0 && !m_corked && !m_stalled && !m_failed) {
                auto frames = std::size_t(std::llround(seconds * PreviewSoundOutput::kSampleRate));
                if (frames > m_queue.size())
                    ++m_underruns;
                frames = std::min(frames, m_queue.size());
                if (frames > 0) {
                    m_lastHeard = m_queue[frames - 1];
                    m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(frames));
                    m_heard += std::int64_t(frames);
                }
            }
            m_timingFresh = std::exchange(m_timingAsked, false);
            wakeUp = m_wakeUp;
        }
        if (wakeUp && !m_stalled) {
            t_askedHere = true;
            wakeUp();
            t_askedHere = false;
        }
    }
    // Frames written from the thread that asked for them, and from any other.
    std::pair<std::int64_t, std::int64_t> writtenOnRequestAndElsewhere()
    {
        std::lock_guard lock(m_mutex);
        return { m_writtenOnRequest, m_writtenElsewhere };
    }
    std::uint64_t underruns()
    {
        std::lock_guard lock(m_mutex);
        return m_underruns;
    }
    void setStalled(bool stalled) { m_stalled = stalled; }
    // As a real server: a timing is there only when asked for, until the time moves on.
    void setTimingOnlyWhenAsked(bool onlyWhenAsked) { m_timingOnlyWhenAsked = onlyWhenAsked; }
    int timingAsks() const { return m_timingAsks.load(); }
    void goAway()
    {
        std::function<void()> wakeUp;
        {
            std::lock_guard lock(m_mutex);
            m_failed = true;
            wakeUp = m_wakeUp;
        }
        if (wakeUp)
            wakeUp();
    }
    bool isFull(std::uint64_t runId)
    {
        std::lock_guard lock(m_mutex);
        return m_runId == runId && m_queue.size() >= kTargetFrames;
    }
    bool isPlaying(std::uint64_t runId)
    {
        std::lock_guard lock(m_mutex);
        return m_runId == runId && !m_corked;
    }
    std::uint64_t runId()
    {
        std::lock_guard lock(m_mutex);
        return m_runId;
    }
    // The time of the sound heard last.
    double heardPosition()
    {
        std::lock_guard lock(m_mutex);
        return positionOfSample(m_lastHeard);
    }

    class Output;

private:
    friend class Output;
    std::mutex m_mutex;
    std::function<void()> m_wakeUp; // guarded by m_mutex
    std::uint64_t m_runId = 0; // guarded by m_mutex
    bool m_corked = true; // guarded by m_mutex
    std::atomic<bool> m_stalled { false };
    std::atomic<bool> m_timingOnlyWhenAsked { false };
    std::atomic<int> m_timingAsks { 0 };
    bool m_timingFresh = false; // guarded by m_mutex
    bool m_timingAsked = false; // guarded by m_mutex
    std::int64_t m_writtenOnRequest = 0; // guarded by m_mutex
    std::int64_t m_writtenElsewhere = 0; // guarded by m_mutex
    std::uint64_t m_underruns = 0; // guarded by m_mutex
    bool m_failed = false; // guarded by m_mutex
    std::deque<float> m_queue; // guarded by m_mutex: the left channel written and not yet heard
    std::int64_t m_heard = 0; // guarded by m_mutex
    float m_lastHeard = 0; // guarded by m_mutex
};

class FakeSoundServer::Output final : public PreviewSoundOutput {
public:
    explicit Output(FakeSoundServer& server)
        : m_server(server)
    {
    }
    void setWakeUp(std::function<void()> wakeUp) override
    {
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_wakeUp = std::move(wakeUp);
    }
    bool beginRun(std::uint64_t runId) override
    {
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_runId = runId;
        m_server.m_corked = true;
        m_server.m_queue.clear();
        m_server.m_heard = 0;
        return !m_server.m_failed;
    }
    void endRun() override
    {
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_runId = 0;
        m_server.m_queue.clear();
    }
    void setCorked(bool corked) override
    {
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_corked = corked;
    }
    std::size_t writableFrames() override
    {
        std::lock_guard lock(m_server.m_mutex);
        if (m_server.m_failed || m_server.m_runId == 0)
            return 0;
        return kTargetFrames - std::min(kTargetFrames, m_server.m_queue.size());
    }
    bool write(const float* frames, std::size_t frameCount) override
    {
        std::lock_guard lock(m_server.m_mutex);
        if (m_server.m_failed)
            return false;
        for (std::size_t i = 0; i < frameCount; ++i)
            m_server.m_queue.push_back(frames[i * kChannels]);
        (t_askedHere ? m_server.m_writtenOnRequest : m_server.m_writtenElsewhere) += std::int64_t(frameCount);
        return true;
    }
    void drain() override { }
    std::optional<std::int64_t> heardFrames(std::uint64_t runId) override
    {
        std::lock_guard lock(m_server.m_mutex);
        if (m_server.m_failed || runId != m_server.m_runId)
            return std::nullopt;
        if (m_server.m_timingOnlyWhenAsked && !m_server.m_timingFresh)
            return std::nullopt;
        return m_server.m_heard;
    }
    void askTiming() override
    {
        ++m_server.m_timingAsks;
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_timingAsked = true;
    }
    std::uint64_t underruns() override
    {
        std::lock_guard lock(m_server.m_mutex);
        return m_server.m_underruns;
    }
    bool isFailed() override
    {
        std::lock_guard lock(m_server.m_mutex);
        return m_server.m_failed;
    }

private:
    FakeSoundServer& m_server;
};

// A pipeline over the position fixture, on the fake server and the test's time.
class PreviewPlaybackPipelineFakeSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PreviewPlaybackPipeline::SoundBackend backend;
        backend.connect = [this](QByteArray*) { return std::make_unique<FakeSoundServer::Output>(server); };
        backend.hostSeconds = [this] { return hostSeconds.load(); };
        PreviewPlaybackPipeline::Notices notices;
        notices.framesReady = [] {};
        notices.seekPresented = [](std::uint64_t) {};
        notices.reachedEnd = [] {};
        notices.soundLost = [this] { ++soundLost; };
        auto post = [](std::function<void()> notice) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(notice), Qt::QueuedConnection);
        };
        pipeline = std::make_unique<PreviewPlaybackPipeline>(
            PreviewPlayerItem::plainFile(positionFixture(), FFmpegMediaProbe()), QSize(160, 90), 1.0, 1.0f, nullptr,
            post, std::move(notices), std::move(backend));
    }

    // Plays from `seconds` once the stream is filled; returns the run playing.
    std::uint64_t playFrom(double seconds)
    {
        pipeline->play(seconds, 1.0);
        const std::uint64_t run = pipeline->clock().runId();
        EXPECT_NE(run, 0u);
        EXPECT_TRUE(test::waitUntil([&] { return server.isPlaying(run) && server.isFull(run); }));
        return run;
    }

    // Moves the time on by `seconds` and waits until the sound thread has filled the stream.
    void step(std::uint64_t run, double seconds)
    {
        hostSeconds.store(hostSeconds.load() + seconds);
        server.advance(seconds);
        EXPECT_TRUE(test::waitUntil([&] { return server.isFull(run); }));
    }

    FakeSoundServer server;
    std::atomic<double> hostSeconds { 100.0 };
    int soundLost = 0;
    std::unique_ptr<PreviewPlaybackPipeline> pipeline;
};

TEST_F(PreviewPlaybackPipelineFakeSoundTest, aStalledServerNeverStopsThePictureAndTheSoundComesBackInStep)
{
    constexpr double kStep = 0.005;
    constexpr double kStallFrom = 1.0;
    constexpr double kStallFor = 0.5;
    constexpr double kBackInStepWithin = 0.1;
    const std::uint64_t run = playFrom(0.5);
    ASSERT_TRUE(pipeline->hasSoundOutput());
    const double start = hostSeconds.load();
    double before = pipeline->clock().now();
    bool stalled = false;
    double resumedAt = -1;
    double worstInStep = 0;
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        const double played = hostSeconds.load() - start;
        if (!stalled && resumedAt < 0 && played >= kStallFrom) {
            stalled = true;
            server.setStalled(true);
        } else if (stalled && played >= kStallFrom + kStallFor) {
            stalled = false;
            resumedAt = played;
            server.setStalled(false);
        }
        step(run, kStep);
        const double now = pipeline->clock().now();
        // The time runs on, stalled or not, never slower than the steering allows.
        ASSERT_GE(now - before, kStep * (1 - PreviewPlaybackClock::kSoundSteerRate) - 1e-9) << "at " << played;
        before = now;
        const bool settling
            = played < kBackInStepWithin || stalled || (resumedAt >= 0 && played < resumedAt + kBackInStepWithin);
        if (!settling) {
            const double offset = std::abs(server.heardPosition() - now);
            worstInStep = std::max(worstInStep, offset);
            ASSERT_LE(offset, PreviewPlaybackPipeline::kSoundInStep + kStep) << "at " << played;
        }
    }
    EXPECT_GE(resumedAt, 0.0);
    EXPECT_GE(pipeline->soundResyncs(), 1u);
    EXPECT_TRUE(pipeline->hasSoundOutput());
    EXPECT_EQ(soundLost, 0);
}

TEST_F(PreviewPlaybackPipelineFakeSoundTest, measuresTheSoundAboutTenTimesASecondNotAtEveryRequest)
{
    server.setTimingOnlyWhenAsked(true);
    const std::uint64_t run = playFrom(0.5);
    const int asksBefore = server.timingAsks();
    // 2 s in steps of 5 ms: the stream asks for data 400 times.
    for (int i = 0; i < 400 && !HasFailure(); ++i)
        step(run, 0.005);
    const int asks = server.timingAsks() - asksBefore;
    EXPECT_GE(asks, 15) << "the sound is still measured";
    EXPECT_LE(asks, 25) << "each measurement is a round trip to the server and a wake-up";
    // And what it measures keeps the sound in step.
    EXPECT_LE(
        std::abs(server.heardPosition() - pipeline->clock().now()), PreviewPlaybackPipeline::kSoundInStep + 0.005);
}

TEST_F(PreviewPlaybackPipelineFakeSoundTest, eachRequestIsWrittenOnTheThreadThatAskedAndTheStreamNeverRunsDry)
{
    server.setTimingOnlyWhenAsked(true);
    const std::uint64_t run = playFrom(0.5);
    // The forward buffer (1 s here) is filled ahead of the requests.
    ASSERT_TRUE(test::waitUntil([&] { return pipeline->forwardBufferedSeconds() >= 0.95; }));
    // The stream itself is filled by the sound thread's first write, which may come later.
    ASSERT_TRUE(test::waitUntil([&] { return server.isFull(run); }));
    const auto [onRequestBefore, elsewhereBefore] = server.writtenOnRequestAndElsewhere();
    // Half a second in steps of 5 ms, without a wait: the buffer holds more than that, so the
    // sound thread has nothing to do, and each request is written before it returns.
    constexpr int kRequests = 100;
    for (int i = 0; i < kRequests && !HasFailure(); ++i) {
        hostSeconds.store(hostSeconds.load() + 0.005);
        server.advance(0.005);
        ASSERT_TRUE(server.isFull(run)) << "request " << i;
    }
    const auto [onRequest, elsewhere] = server.writtenOnRequestAndElsewhere();
    EXPECT_EQ(onRequest - onRequestBefore, kRequests * 240);
    EXPECT_EQ(elsewhere, elsewhereBefore);
    EXPECT_EQ(server.underruns(), 0u);
    EXPECT_EQ(pipeline->soundUnderruns(), 0u);
    EXPECT_LE(
        std::abs(server.heardPosition() - pipeline->clock().now()), PreviewPlaybackPipeline::kSoundInStep + 0.005);
}

TEST_F(PreviewPlaybackPipelineFakeSoundTest, aServerThatGoesAwayLeavesPlaybackOnTheMonotonicClockWithANotice)
{
    const std::uint64_t run = playFrom(0.5);
    for (int i = 0; i < 20; ++i)
        step(run, 0.005);
    server.goAway();
    ASSERT_TRUE(test::waitUntil([&] { return soundLost == 1; }));
    EXPECT_FALSE(pipeline->hasSoundOutput());
    EXPECT_FALSE(pipeline->clock().followsSound());
    EXPECT_TRUE(pipeline->clock().isRunning());
    const double before = pipeline->clock().now();
    hostSeconds.store(hostSeconds.load() + 0.25);
    EXPECT_NEAR(pipeline->clock().now(), before + 0.25, 1e-9);
    // A later start plays on without sound.
    pipeline->play(1.0, 1.0);
    EXPECT_FALSE(pipeline->clock().followsSound());
    hostSeconds.store(hostSeconds.load() + 0.1);
    EXPECT_NEAR(pipeline->clock().now(), 1.1, 1e-9);
    // Proves that no second notice comes: a slow machine can only make it pass.
    test::runEventLoop(50);
    EXPECT_EQ(soundLost, 1);
}

// The sets decoded ahead are handed over at once, each stamped with its own frame's start (the
// fixture's frames every 1/30 s, each shown from the decoder's tolerance before its time), so a stage can show the
// frame of a time ahead of the clock; after a seek none of the time before it comes.
TEST_F(PreviewPlaybackPipelineFakeSoundTest, setsDecodedAheadAreHandedOverStampedWithTheirFramesStart)
{
    for (const double seekTo : { 0.0, 1.01, 2.4987 }) {
        SCOPED_TRACE(seekTo);
        pipeline->seek(7, seekTo);
        std::vector<PreviewPlaybackPipeline::FrameSet> sets;
        ASSERT_TRUE(test::waitUntil([&] {
            for (PreviewPlaybackPipeline::FrameSet& set : pipeline->takeUpcoming())
                sets.push_back(std::move(set));
            return sets.size() >= 3;
        }));
        const int firstFrame = int(std::floor(seekTo * 30 + 1e-9)) + 1;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            ASSERT_EQ(sets[i].frames.size(), 1);
            const int frame = testPatternFrameIndex(sets[i].frames.begin().value());
            EXPECT_EQ(frame, firstFrame + int(i));
            EXPECT_NEAR(sets[i].seconds, frame / 30.0 - VideoFrameDecoder::kTimeTolerance, 1e-6) << "frame " << frame;
        }
    }
}

TEST_F(PreviewPlaybackPipelineFakeSoundTest, thePicturesAndStillsAreDecodedBelowThePaintsPriorityAndTheSoundIsNot)
{
    PreviewFrameGrabber::shared();
    pipeline->seek(3, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return !pipeline->takeUpcoming().empty(); }));
    for (const char* name : { "preview-video", "frame-grabber" }) {
        std::vector<int> niceness;
        ASSERT_TRUE(test::waitUntil([&] {
            niceness = test::nicenessOfThreadsNamed(name);
            return !niceness.empty()
                && std::ranges::all_of(niceness, [](int nice) { return nice >= kBackgroundDecodeNiceness; });
        })) << name
            << ": " << niceness.size() << " threads, the first at " << (niceness.empty() ? 0 : niceness[0]);
    }
    const std::vector<int> sound = test::nicenessOfThreadsNamed("preview-audio");
    ASSERT_FALSE(sound.empty());
    EXPECT_TRUE(std::ranges::all_of(sound, [](int nice) { return nice < kBackgroundDecodeNiceness; }));
}

TEST(PreviewPlaybackClockTest, steeringBendsTheRateWithinItsLimitAndNeverRunsBackwards)
{
    constexpr double kMost = PreviewPlaybackClock::kSoundSteerRate;
    double host = 10.0;
    PreviewPlaybackClock clock([&] { return host; });
    clock.start(2.0, 1.0, 7);
    host += 0.1;
    EXPECT_NEAR(clock.now(), 2.1, 1e-12);
    // Far behind: slower by the most, from where it is.
    clock.steer(7, -1.0);
    EXPECT_NEAR(clock.now(), 2.1, 1e-12);
    host += 0.1;
    EXPECT_NEAR(clock.now(), 2.2 - 0.1 * kMost, 1e-12);
    // Near: in proportion.
    const double sound = 0.001;
    clock.steer(7, sound);
    host += 0.5;
    EXPECT_NEAR(clock.now(), 2.7 - 0.1 * kMost + 0.5 * sound / PreviewPlaybackClock::kSoundSteerSeconds, 1e-12);
    // Another run's sound, or none, steers nothing.
    double at = clock.now();
    clock.steer(8, 0.5);
    clock.leaveSound();
    clock.steer(7, 0.5);
    host += 0.25;
    EXPECT_NEAR(clock.now(), at + 0.25, 1e-12);
    clock.hold(3.0);
    host += 1.0;
    EXPECT_DOUBLE_EQ(clock.now(), 3.0);
}

} // namespace
} // namespace velotrine
