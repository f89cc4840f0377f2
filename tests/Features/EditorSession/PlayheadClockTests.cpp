#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include "Features/Editor/Playback/FakeHostClock.h"

#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace velotrine {
namespace {

struct ClockCase {
    const char* name;
    std::function<void(PlayheadClock&, test::FakeHostClock&)> act;
    double expectedSeconds; // read at the host time the case leaves
    bool expectedPlaying;
    int expectedSignals;
    std::function<void(const PlayheadClock&, const test::FakeHostClock&)> extra = {};
};

TEST(PlayheadClockTest, followsItsAnchorRateAndThresholds)
{
    const ClockCase cases[] = {
        { "before any start", [](PlayheadClock&, test::FakeHostClock&) {}, 0.0, false, 0 },
        { "a rate of 0 becomes 0.05",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(5, 0);
                h.advance(1);
            },
            5.05, true, 1,
            [](const PlayheadClock& c, const test::FakeHostClock&) { EXPECT_DOUBLE_EQ(c.rate(), 0.05); } },
        { "a stop without a time on a stopped clock keeps the anchor and re-stamps",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.park(3);
                h.advance(2);
                c.stopPlaying(std::nullopt);
            },
            3.0, false, 1,
            [](const PlayheadClock& c, const test::FakeHostClock& h) { EXPECT_DOUBLE_EQ(c.hostAtAnchor(), h.now()); } },
        { "a stop without a time freezes the prediction",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(1, 1);
                h.advance(0.5);
                c.stopPlaying(std::nullopt);
                h.advance(3);
            },
            1.5, false, 2 },
        { "scrubbing while playing reads the anchor at every host time",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(7, 1);
                c.setScrubbing(true);
                h.advance(4);
            },
            7.0, true, 1,
            [](const PlayheadClock& c, const test::FakeHostClock& h) {
                EXPECT_DOUBLE_EQ(c.currentSeconds(h.now() + 100), 7.0);
            } },
        { "reconcile re-anchors at a drift of 0.045",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(10, 1);
                h.advance(1);
                c.reconcile(11.045, 0.045, 0.01);
            },
            11.045, true, 1 },
        { "reconcile keeps the prediction at a drift of 0.044",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(10, 1);
                h.advance(1);
                c.reconcile(11.044, 0.045, 0.01);
            },
            11.0, true, 1 },
        { "reconcile ignores a time that is not a number",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(10, 1);
                h.advance(1);
                c.reconcile(std::numeric_limits<double>::quiet_NaN(), 0.045, 0.01);
            },
            11.0, true, 1 },
        { "reconcile on a stopped clock takes the given time",
            [](PlayheadClock& c, test::FakeHostClock&) {
                c.park(2);
                c.reconcile(2.001, 0.045, 0.01);
            },
            2.001, false, 0 },
        { "a start while playing still emits",
            [](PlayheadClock& c, test::FakeHostClock& h) {
                c.startPlaying(0, 1);
                h.advance(1);
                c.startPlaying(4, 1);
            },
            4.0, true, 2 },
    };
    for (const ClockCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::FakeHostClock host;
        PlayheadClock clock;
        int emitted = 0;
        QObject::connect(&clock, &PlayheadClock::playingDidChange, [&] { ++emitted; });
        testCase.act(clock, host);
        EXPECT_NEAR(clock.seconds(), testCase.expectedSeconds, 1e-12);
        EXPECT_EQ(clock.isPlaying(), testCase.expectedPlaying);
        EXPECT_EQ(emitted, testCase.expectedSignals);
        if (testCase.extra)
            testCase.extra(clock, host);
    }
}

TEST(PlaybackEngineTest, pauseStopsTheClockThenFreezesThenPauses)
{
    test::FakeHostClock host;
    PlayheadClock clock;
    PlaybackEngine engine(clock);
    int emitted = 0;
    QObject::connect(&clock, &PlayheadClock::playingDidChange, [&] { ++emitted; });

    engine.pause(); // nothing installed, clock stopped: nothing at all
    EXPECT_EQ(emitted, 0);

    std::vector<std::string> calls;
    engine.freezePlayhead = [&] { calls.push_back("freeze:" + std::to_string(clock.isPlaying())); };
    engine.pauseNow = [&] { calls.push_back("pause"); };
    clock.startPlaying(2, 1);
    host.advance(0.25);
    engine.pause();
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_DOUBLE_EQ(clock.seconds(), 2.25);
    EXPECT_EQ(calls, (std::vector<std::string> { "freeze:0", "pause" }));
    EXPECT_EQ(emitted, 2);
}

} // namespace
} // namespace velotrine
