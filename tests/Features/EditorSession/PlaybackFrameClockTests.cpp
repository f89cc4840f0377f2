#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlaybackFrameClock.h"
#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QWidget>

#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velotrine {
namespace {

TEST(FrameRateRangeTest, followsTheScreensRefreshRate)
{
    const struct {
        std::optional<double> refresh;
        FrameRateRange expected;
    } cases[] = {
        { std::nullopt, { 30, 60, 60 } },
        { 0.0, { 30, 60, 60 } },
        { 120.0, { 30, 120, 120 } },
        { 30.0, { 30, 30, 30 } },
        { 24.0, { 30, 30, 30 } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.refresh.value_or(-1));
        EXPECT_EQ(FrameRateRange::forScreenRefreshRate(testCase.refresh), testCase.expected);
    }
}

class PlaybackFrameClockTest : public ::testing::Test {
protected:
    PlayheadClock clock;
    PlaybackEngine engine { clock };
    QWidget window;
    std::vector<std::string> calls;

    PlaybackFrameClock* makeClock(bool active)
    {
        auto* frameClock = new PlaybackFrameClock(engine, &window);
        frameClock->configure(
            active, [this] { calls.push_back("frame"); }, [this] { calls.push_back("play"); },
            [this] { calls.push_back("pause"); });
        return frameClock;
    }
};

TEST_F(PlaybackFrameClockTest, ticksOnlyWhileActiveAndShown)
{
    PlaybackFrameClock* frameClock = makeClock(true);
    engine.renderPlayhead = [this] { calls.push_back("render"); };

    PlaybackTicker::shared().tick();
    EXPECT_TRUE(calls.empty()) << "not in a shown window yet";
    EXPECT_FALSE(PlaybackTicker::shared().isRunning());

    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return calls.size() >= 6; }, 30000)) << "no ticks after showing";
    EXPECT_EQ(calls[0], "render");
    EXPECT_EQ(calls[1], "frame");

    frameClock->setActive(false);
    EXPECT_FALSE(PlaybackTicker::shared().isRunning());
    calls.clear();
    frameClock->tick(); // a refresh that arrives after deactivation
    ASSERT_TRUE(test::runUntilIdle());
    // Proves that no tick follows: a slow machine can only make it pass.
    test::runEventLoop(50);
    EXPECT_TRUE(calls.empty());
}

// Driven time: each tick comes when its whole-millisecond wait is over, or later, as a precise
// timer gives it; the real clock of a loaded machine would measure the load instead.
TEST_F(PlaybackFrameClockTest, tickerAveragesItsRateAgainstARunningDeadline)
{
    PlaybackFrameClock* frameClock = makeClock(true);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return PlaybackTicker::shared().isRunning(); }));
    const double rate = frameClock->frameRateRange().preferred;
    EXPECT_EQ(PlaybackTicker::shared().rate(), rate);

    struct Case {
        const char* name;
        double lateMs; // how long after its wait each tick comes
    };
    for (const Case& c : { Case { "on time", 0 }, Case { "late", 0.9 }, Case { "later", 4 } }) {
        SCOPED_TRACE(c.name);
        double deadline = 100;
        double now = deadline;
        int ticks = 0;
        while (now < 101) {
            now += (PlaybackTicker::nextWaitMs(deadline, now, rate) + c.lateMs) / 1000.0;
            ++ticks;
        }
        // Whole-millisecond intervals alone would give 62.5 at 60 Hz.
        EXPECT_LE(ticks, rate + 1.2);
        EXPECT_GE(ticks, rate - 1);
    }
    // A stall starts afresh: the next tick is a period away, not a burst that catches up.
    double deadline = 100;
    EXPECT_EQ(PlaybackTicker::nextWaitMs(deadline, 105, rate), int(std::lround(1000 / rate)));
}

// The timer's ticks tell each refresh how late it runs after its due time (the pacer counts it
// then); a tick by hand has no due time, and outside a refresh there is none either.
TEST_F(PlaybackFrameClockTest, theTimersTicksCarryTheirLatenessAndAHandTickNone)
{
    auto* frameClock = new PlaybackFrameClock(engine, &window);
    std::vector<std::optional<double>> lateness;
    frameClock->configure(
        true, [&] { lateness.push_back(frameClock->tickLateness()); }, [] {}, [] {});
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return lateness.size() >= 5; }));
    for (const std::optional<double>& late : lateness) {
        ASSERT_TRUE(late.has_value());
        // The wait is rounded to whole milliseconds, so a tick may come half of one early.
        EXPECT_GE(*late, -0.0006);
    }
    EXPECT_FALSE(frameClock->tickLateness().has_value());
    window.hide();
    lateness.clear();
    frameClock->setActive(true);
    frameClock->tick();
    ASSERT_EQ(lateness.size(), 1u);
    EXPECT_FALSE(lateness.front().has_value());
}

TEST_F(PlaybackFrameClockTest, hubActionsOutliveTheClockHarmlessly)
{
    PlaybackFrameClock* frameClock = makeClock(false);
    engine.playNow();
    engine.pauseNow();
    engine.scrubPreview();
    EXPECT_EQ(calls, (std::vector<std::string> { "play", "pause", "frame" }));

    delete frameClock;
    calls.clear();
    engine.playNow();
    engine.pauseNow();
    engine.scrubPreview();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlaybackFrameClockTest, hidingAndShowingGivesAWorkingTickerAgain)
{
    makeClock(true);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return !calls.empty(); }, 30000));
    window.hide();
    EXPECT_FALSE(PlaybackTicker::shared().isRunning());
    ASSERT_TRUE(test::runUntilIdle()); // what was queued before hiding
    calls.clear();
    // Proves that no tick comes while hidden: a slow machine can only make it pass.
    test::runEventLoop(60);
    EXPECT_TRUE(calls.empty()) << "ticks while hidden";
    window.show();
    EXPECT_TRUE(test::waitUntil([&] { return calls.size() >= 3; }, 30000));
}

TEST_F(PlaybackFrameClockTest, theLastInstallerWins)
{
    makeClock(false);
    std::vector<std::string> other;
    auto* second = new PlaybackFrameClock(engine, &window);
    second->configure(
        false, [&] { other.push_back("frame"); }, [&] { other.push_back("play"); }, [&] {});
    engine.playNow();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(other, (std::vector<std::string> { "play" }));
}

TEST(PlaybackTickerListeners, aTickListenerHearsEachTickUntilRemovedAndTakesNoHubAction)
{
    PlaybackTicker ticker;
    std::vector<std::string> heard;
    int second = 0;
    const int first = ticker.addTickListener([&] {
        heard.push_back("first");
        // A listener may remove another during the tick: that one is not called afterwards.
        ticker.removeTickListener(second);
    });
    second = ticker.addTickListener([&] { heard.push_back("second"); });
    EXPECT_FALSE(ticker.isRunning()) << "a listener does not keep the ticker running";
    ticker.tick();
    EXPECT_EQ(heard, (std::vector<std::string> { "first" }));
    ticker.removeTickListener(first);
    ticker.tick();
    EXPECT_EQ(heard.size(), 1u);
}

TEST(PlaybackTickerListeners, aListenerThatKeepsTheTickerRunningStopsItWhenRemoved)
{
    PlaybackTicker ticker;
    int heard = 0;
    const int plain = ticker.addTickListener([&] { ++heard; });
    const int running = ticker.addTickListener([&] { ++heard; }, true);
    EXPECT_TRUE(ticker.isRunning());
    EXPECT_EQ(ticker.rate(), 60);
    ASSERT_TRUE(test::waitUntil([&] { return heard >= 4; })) << "the timer ticks both";
    ticker.removeTickListener(plain);
    EXPECT_TRUE(ticker.isRunning()) << "the running one still holds it";
    ticker.removeTickListener(running);
    EXPECT_FALSE(ticker.isRunning());
}

} // namespace
} // namespace velotrine
