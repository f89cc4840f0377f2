#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorChromeInteraction.h"
#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace velotrine {
namespace {

PreviewPlayerItem itemOf(double seconds)
{
    PreviewPlayerItem item;
    CompositionTrack& track = item.composition.addTrack(CompositionMediaType::video);
    track.insertEmptyTimeRange({ 0, compositionTicks(seconds) });
    item.screenVideoTrackId = track.trackId();
    return item;
}

class PreviewTransportTest : public ::testing::Test {
protected:
    PreviewTransportTest()
    {
        VelotrineProject project;
        project.timeline.clips = { test::screenClip(0, 10, 0) };
        inputs.project = project;
    }

    test::FakePreviewMediaPlayer& installPlayer()
    {
        auto player = std::make_unique<test::FakePreviewMediaPlayer>();
        player->replaceCurrentItem(itemOf(10));
        test::FakePreviewMediaPlayer& fake = *player;
        state.player = std::move(player);
        return fake;
    }
    test::FakePreviewMediaPlayer* fake() { return static_cast<test::FakePreviewMediaPlayer*>(state.player.get()); }

    // One display frame `seconds` after the last, the player moving with the host.
    void frame(double seconds = 1.0 / 60.0, std::optional<double> lateSeconds = std::nullopt)
    {
        host.advance(seconds);
        if (fake())
            fake()->advance(seconds);
        transport.tickPlaybackFrame(lateSeconds);
    }

    void play()
    {
        PreviewSessionEdits::setPlaying(session, true);
        transport.startOrResumePlayback();
    }

    test::FakeHostClock host;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    int loads = 0;
    PreviewTransport transport { state, session, inputs, clock, engine, { [this] { ++loads; }, [] {}, [] {} } };
};

TEST_F(PreviewTransportTest, playRestartsFromTheWindowStartNearTheEndOrAfterStopping)
{
    const struct {
        const char* name;
        double playhead;
        bool stoppedAtEnd;
        bool recording;
        bool restarts;
    } cases[] = {
        { "within 0.12 s of the end", 9.9, false, false, true },
        { "0.13 s before the end", 9.87, false, false, false },
        { "after stopping itself at the end", 4.0, true, false, true },
        { "near the end while a voiceover records", 9.9, false, true, false },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        state = PreviewPlayerState {};
        installPlayer();
        inputs.isRecordingVoiceover = testCase.recording;
        PreviewSessionEdits::setPlaying(session, false);
        transport.snapPlaybackClock(testCase.playhead);
        state.stoppedAtPlaybackEnd = testCase.stoppedAtEnd;
        fake()->setCurrentTimeForTest(testCase.playhead);
        play();
        EXPECT_TRUE(clock.isPlaying());
        if (testCase.restarts) {
            EXPECT_EQ(state.sampleTime, 0.0);
            EXPECT_EQ(session.state().playhead, 0.0);
            ASSERT_EQ(fake()->pendingSeeks().size(), 1u);
            EXPECT_EQ(fake()->pendingSeeks().front().seconds, 0.0);
            EXPECT_EQ(fake()->pendingSeeks().front().toleranceBefore, 0.0);
        } else {
            EXPECT_EQ(state.sampleTime, testCase.playhead);
            EXPECT_TRUE(fake()->pendingSeeks().empty());
            EXPECT_GT(fake()->rate(), 0.0);
        }
    }
}

TEST_F(PreviewTransportTest, theEndOfTheWindowLoopsStopsOrLeavesARecordingAlone)
{
    const struct {
        const char* name;
        bool loop;
        bool recording;
        bool withPlayer;
    } cases[] = {
        { "loop without a player", true, false, false },
        { "loop with a player", true, false, true },
        { "stop", false, false, true },
        { "recording", false, true, true },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        state = PreviewPlayerState {};
        if (testCase.withPlayer)
            installPlayer();
        inputs.playbackLoop = testCase.loop;
        inputs.isRecordingVoiceover = testCase.recording;
        PreviewSessionEdits::setPlaying(session, false);
        transport.snapPlaybackClock(9.5);
        if (fake())
            fake()->setCurrentTimeForTest(9.5);
        play();
        for (int i = 0; i < 40 && session.state().isPlaying && clock.seconds() >= 9.0 && clock.seconds() < 9.99; ++i)
            frame();
        if (testCase.recording) {
            EXPECT_TRUE(session.state().isPlaying);
            EXPECT_TRUE(clock.isPlaying());
            EXPECT_GT(clock.seconds(), 9.98);
            continue;
        }
        if (!testCase.loop) {
            EXPECT_FALSE(session.state().isPlaying);
            EXPECT_EQ(session.state().playhead, 10.0);
            EXPECT_DOUBLE_EQ(state.sampleTime, 10.0 - 1.0 / 15.0);
            EXPECT_FALSE(clock.isPlaying());
            EXPECT_EQ(clock.seconds(), 10.0);
            EXPECT_TRUE(state.stoppedAtPlaybackEnd);
            continue;
        }
        EXPECT_TRUE(session.state().isPlaying);
        EXPECT_LT(clock.seconds(), 0.1);
        if (!testCase.withPlayer) {
            EXPECT_DOUBLE_EQ(state.loopGuardUntil, host.now() + 0.35);
        } else {
            ASSERT_FALSE(fake()->pendingSeeks().empty());
            EXPECT_TRUE(state.isSeeking) << "guarded by the exact seek";
            host.advance(1.0);
            fake()->completeSeeksNow();
            EXPECT_FALSE(state.isSeeking);
            EXPECT_DOUBLE_EQ(state.loopGuardUntil, host.now() + 0.2);
        }
    }
}

// Each playing tick has the player present the pictures of its clock's time paced to the
// ticks: on the frame boundaries of a 30 fps project, jittered ticks still move on one frame
// each, within half a frame of the player's clock (not the playhead clock, 30 ms behind it
// here); a pause forgets the pace, so the next play starts from the player's own time.
TEST_F(PreviewTransportTest, playingTicksPresentThePlayersPicturesPacedToTheTicks)
{
    installPlayer();
    transport.snapPlaybackClock(2.0);
    fake()->setCurrentTimeForTest(2.0);
    play();
    fake()->setCurrentTimeForTest(2.03);
    constexpr double kJitter[] = { 0.003, -0.002, 0.0035, -0.003, 0.001, -0.0035, 0.002 };
    double jitterBefore = 0;
    std::vector<double> playerTimes;
    for (int i = 0; i < 40; ++i) {
        const double jitter = kJitter[i % std::size(kJitter)];
        frame(1.0 / 30 + jitter - jitterBefore);
        jitterBefore = jitter;
        playerTimes.push_back(fake()->currentTime());
    }
    const std::vector<double>& paced = fake()->presentedAt;
    ASSERT_EQ(paced.size(), playerTimes.size());
    for (std::size_t i = 0; i < paced.size(); ++i) {
        EXPECT_LE(std::abs(paced[i] - playerTimes[i]), 0.5 / 30) << "tick " << i;
        if (i > FramePacer::kIntervalsBeforeLocking + 1) {
            EXPECT_EQ(std::floor(paced[i] * 30 + 1e-9) - std::floor(paced[i - 1] * 30 + 1e-9), 1) << "tick " << i;
        }
    }

    transport.pausePlaybackImmediate();
    PreviewSessionEdits::setPlaying(session, false);
    frame();
    fake()->presentedAt.clear();
    fake()->setCurrentTimeForTest(5.0 + 0.0123);
    play();
    frame(1.0 / 30);
    ASSERT_EQ(fake()->presentedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(fake()->presentedAt.front(), fake()->currentTime());
}

// A tick the ticker knows ran late presents the pictures of its due time, the player's clock as
// it read then: the catching-up ticks after a start each show their own turn's frame.
TEST_F(PreviewTransportTest, aLateTickPresentsThePicturesOfItsDueTime)
{
    installPlayer();
    transport.snapPlaybackClock(1.01);
    fake()->setCurrentTimeForTest(1.01);
    play();
    const struct {
        double lateMs;
        int frame; // the due time's, at 30 fps
    } ticks[] = { { 60.0, 31 }, { 45.0, 32 }, { 20.0, 33 }, { 0.5, 34 }, { -0.4, 35 } };
    double lateBefore = 0;
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        const double late = ticks[i].lateMs / 1000;
        frame(1.0 / 30 + late - lateBefore, late);
        lateBefore = late;
        ASSERT_EQ(fake()->presentedAt.size(), i + 1);
        const double picture = fake()->presentedAt.back();
        EXPECT_LE(picture, fake()->currentTime() + 1e-9) << "tick " << i;
        EXPECT_EQ(int(std::floor(picture * 30 + 1e-9)), ticks[i].frame) << "tick " << i;
    }
}

TEST_F(PreviewTransportTest, withoutAPlayerPlayAsksTheLoader)
{
    play();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(state.resumePlaybackAfterLoad);
    EXPECT_TRUE(clock.isPlaying());
}

TEST_F(PreviewTransportTest, aScrubCoalescesItsSeeksAndReachesTheLastPosition)
{
    const struct {
        bool scrubbing;
        double seekSeconds;
        double interval;
    } cases[] = { { true, 0.03, 0.04 }, { true, 0.06, 0.04 }, { false, 0.06, 0.05 } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.seekSeconds);
        state = PreviewPlayerState {};
        test::FakePreviewMediaPlayer& player = installPlayer();
        clock.setScrubbing(testCase.scrubbing);
        std::vector<double> completions; // host times the oldest pending seek completes
        double lastIssued = -1;
        double last = 0;
        int requests = 0;
        const double start = host.now();
        for (double t = 0; t < 1.0; t += 0.016) {
            host.set(start + t);
            while (!completions.empty() && host.now() >= completions.front()) {
                completions.erase(completions.begin());
                const int before = player.seekCount;
                player.completeSeeksNow();
                if (player.seekCount > before) {
                    completions.push_back(host.now() + testCase.seekSeconds);
                    lastIssued = host.now();
                }
            }
            last = 2.0 + t;
            const bool inFlight = state.isSeeking;
            const int before = player.seekCount;
            ++requests;
            if (testCase.scrubbing) {
                clock.park(last);
                transport.tickPlaybackFrame();
            } else {
                transport.seekTo(last);
            }
            if (player.seekCount > before) {
                if (inFlight) {
                    EXPECT_GE(host.now() - lastIssued, testCase.interval - 1e-9) << "at " << t;
                }
                completions.push_back(host.now() + testCase.seekSeconds);
                lastIssued = host.now();
            }
        }
        for (int i = 0; i < 100 && !player.pendingSeeks().empty(); ++i) {
            host.advance(testCase.seekSeconds);
            player.completeSeeksNow();
        }
        EXPECT_LT(player.seekCount, requests) << "coalesced";
        EXPECT_NEAR(player.currentTime(), std::min(last, 10.0 - 1.0 / 15.0), 1.0 / 600) << "the last position";
        clock.setScrubbing(false);
    }
}

TEST_F(PreviewTransportTest, seeksFollowTheirRules)
{
    const struct {
        const char* name;
        double playerTime;
        bool playing;
        double target;
        int expectedSeeks;
        double expectedSeconds;
    } cases[] = {
        { "within 0.02 s of the player time", 3.0, false, 3.015, 0, 0 },
        { "within 0.02 s while playing only resumes", 3.0, true, 3.015, 0, 0 },
        { "a paused seek past the last displayable time", 1.0, false, 9.99, 1, 10.0 - 1.0 / 15.0 },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        state = PreviewPlayerState {};
        test::FakePreviewMediaPlayer& player = installPlayer();
        player.setCurrentTimeForTest(testCase.playerTime);
        PreviewSessionEdits::setPlaying(session, testCase.playing);
        player.pause();
        transport.seekTo(testCase.target);
        ASSERT_EQ(player.seekCount, testCase.expectedSeeks);
        if (testCase.expectedSeeks) {
            EXPECT_NEAR(player.pendingSeeks().front().seconds, testCase.expectedSeconds, 1.0 / 600);
        }
        EXPECT_EQ(player.rate() > 0, testCase.playing && testCase.expectedSeeks == 0);
    }
    PreviewSessionEdits::setPlaying(session, false);
}

TEST_F(PreviewTransportTest, aLoopRegionMovedPastTheClockSnapsToItsStart)
{
    test::FakePreviewMediaPlayer& player = installPlayer();
    transport.snapPlaybackClock(2.0);
    player.setCurrentTimeForTest(2.0);
    play();
    frame();
    inputs.playbackRange = std::make_pair(5.0, 8.0);
    frame();
    EXPECT_DOUBLE_EQ(session.state().playhead, 5.0);
    EXPECT_DOUBLE_EQ(state.sampleTime, 5.0);
    ASSERT_FALSE(player.pendingSeeks().empty());
    EXPECT_DOUBLE_EQ(player.pendingSeeks().back().seconds, 5.0);
}

TEST_F(PreviewTransportTest, noSeekWhileAPaneDividerIsDragged)
{
    test::FakePreviewMediaPlayer& player = installPlayer();
    EditorChromeInteraction::isDraggingSplit = true;
    clock.setScrubbing(true);
    clock.park(4);
    transport.tickPlaybackFrame();
    transport.seekTo(6);
    EditorChromeInteraction::isDraggingSplit = false;
    EXPECT_EQ(player.seekCount, 0);
}

TEST_F(PreviewTransportTest, aCompletionForAReplacedPlayerIsIgnored)
{
    test::FakePreviewMediaPlayer& first = installPlayer();
    transport.seekTo(3);
    ASSERT_EQ(first.pendingSeeks().size(), 1u);
    auto orphan = std::move(state.player);
    installPlayer();
    state.isSeeking = true; // as the new player's own seek would leave it
    static_cast<test::FakePreviewMediaPlayer*>(orphan.get())->completeSeeksNow();
    EXPECT_TRUE(state.isSeeking);
}

TEST_F(PreviewTransportTest, teardownDropsThePlayerAndAdvancesTheLoadGeneration)
{
    installPlayer();
    state.appliedMainScreenLook = QStringLiteral("look");
    const auto generation = state.loadGeneration;
    transport.teardownPlayer();
    EXPECT_EQ(state.player, nullptr);
    EXPECT_TRUE(state.appliedMainScreenLook.isEmpty());
    EXPECT_EQ(state.loadGeneration, generation + 1);
}

} // namespace
} // namespace velotrine
