#include "Features/Editor/Playback/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace velotrine {
namespace {

// A few milliseconds late or early, never the same twice in a row: a timer's wake-ups.
constexpr double kJitterMs[] = { 2.5, -2.0, 3.5, -3.0, 0.5, -1.5, 3.0, -3.5, 1.0, 2.0, -2.5, 0.0, 3.5, -1.0 };

double jitter(int tick) { return kJitterMs[tick % std::size(kJitterMs)] / 1000.0; }

int frameAt(double seconds, double frameRate) { return int(std::floor(seconds * frameRate + 1e-9)); }

struct Tick {
    double host = 0;
    double clock = 0;
};

// Ticks at `tickRate` whose clock starts at `clockStart` and runs `clockSpeed` times the host's,
// each woken with the jitter above.
std::vector<Tick> jitteredTicks(int count, double tickRate, double clockStart, double clockSpeed = 1.0)
{
    std::vector<Tick> ticks;
    for (int i = 0; i < count; ++i) {
        const double host = 50.0 + i / tickRate + jitter(i);
        ticks.push_back({ host, clockStart + (host - 50.0) * clockSpeed });
    }
    return ticks;
}

struct Paced {
    std::vector<double> times;
    std::size_t lockedFrom = 0; // the first tick paced on the lattice
};

Paced paced(FramePacer& pacer, const std::vector<Tick>& ticks, double frameRate)
{
    Paced result;
    bool locked = false;
    for (const Tick& tick : ticks) {
        result.times.push_back(pacer.pace(tick.host, tick.clock, frameRate));
        // The tick that locks starts the lattice; the next one is the first on it.
        if (!locked && pacer.ticksPerFrame() > 0) {
            locked = true;
            result.lockedFrom = result.times.size();
        }
    }
    if (!locked)
        result.lockedFrom = ticks.size();
    return result;
}

constexpr std::size_t kLockedFrom = FramePacer::kIntervalsBeforeLocking + 1;

TEST(FramePacer, ticksAtTheFrameRateOrTwiceItMoveOnByTheirShareOfAFrameThroughJitter)
{
    // Each clock starts right on a frame boundary, where a tick's jitter decides the frame.
    const struct {
        const char* name;
        double tickRate;
        double frameRate;
        double clockStart;
        int ticksPerFrame;
    } cases[] = {
        { "30 ticks a second, 30 fps", 30, 30, 2.0, 1 },
        { "30 ticks a second, 30 fps, a frame and a hair", 30, 30, 2.0 + 1 / 30.0 + 0.0002, 1 },
        { "59.94 ticks a second, 29.97 fps", 60000.0 / 1001, 30000.0 / 1001, 1001.0 / 30000 * 40, 2 },
        { "60 ticks a second, 30 fps", 60, 30, 4.0, 2 },
        { "60 ticks a second, 30 fps, half a frame in", 60, 30, 4.0 + 0.5 / 30, 2 },
        { "60 ticks a second, 60 fps", 60, 60, 1.0, 1 },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FramePacer pacer;
        const std::vector<Tick> ticks = jitteredTicks(120, testCase.tickRate, testCase.clockStart);
        const auto [times, lockedFrom] = paced(pacer, ticks, testCase.frameRate);
        EXPECT_EQ(pacer.ticksPerFrame(), testCase.ticksPerFrame);
        // However the first intervals jitter, the window's mean finds the rate soon.
        EXPECT_LE(lockedFrom, FramePacer::kMeasuredIntervals / 2);
        std::vector<int> frames;
        for (std::size_t i = 0; i < times.size(); ++i) {
            frames.push_back(frameAt(times[i], testCase.frameRate));
            EXPECT_LE(std::abs(times[i] - ticks[i].clock), 0.5 / testCase.frameRate + 1e-9) << "tick " << i;
        }
        // From the lock on, each frame shows for exactly its ticks: no repeat, no skip.
        int run = 1;
        for (std::size_t i = lockedFrom + 1; i < frames.size(); ++i) {
            const int step = frames[i] - frames[i - 1];
            ASSERT_TRUE(step == 0 || step == 1) << "tick " << i << ": frame " << frames[i - 1] << " then " << frames[i];
            if (step == 0) {
                ++run;
                continue;
            }
            if (i > lockedFrom + std::size_t(testCase.ticksPerFrame)) {
                ASSERT_EQ(run, testCase.ticksPerFrame) << "frame " << frames[i - 1] << " ending at tick " << i;
            }
            run = 1;
        }
    }
}

// The first ticks of a play often run late, after the work of starting it, and the ones after
// them catch up: their clocks bunch into fewer frames than ticks. Counted at their due times
// (the ticker knows them), they show one frame per turn from the first tick on, never ahead of
// the clock; counted when they run, two show one frame.
TEST(FramePacer, lateTicksShowTheFrameOfTheirTurnFromTheFirstOn)
{
    // Milliseconds each tick runs after its due time: a start-up's catching up, then wake-ups.
    constexpr double kLateMs[] = { 60.1, 49.8, 33.6, 16.7, 0.2, 0.3, 0.3, 0.8, 2.5, 0.1, 3.5, 1.0, 0.0, 2.0 };
    const struct {
        const char* name;
        double tickRate;
        double frameRate;
        double clockStart; // at the first tick's due time
        int ticksPerFrame;
    } cases[] = {
        { "30 ticks a second, 30 fps", 30, 30, 0.0004, 1 },
        { "30 ticks a second, 30 fps, just before a frame", 30, 30, 1 / 30.0 - 0.002, 1 },
        { "60 ticks a second, 30 fps", 60, 30, 0.0004, 2 },
        { "50 ticks a second, 25 fps", 50, 25, 0.041, 2 },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (const bool dueTimesKnown : { true, false }) {
            SCOPED_TRACE(dueTimesKnown ? "due times known" : "due times unknown");
            FramePacer pacer;
            std::vector<int> frames;
            for (int i = 0; i < 60; ++i) {
                const double late = kLateMs[std::size_t(i) % std::size(kLateMs)] / 1000.0 * (i < 14 ? 1 : 0.2);
                const double due = 20.0 + i / testCase.tickRate;
                const double clock = testCase.clockStart + (due + late - 20.0);
                const double picture = pacer.pace(
                    due + late, clock, testCase.frameRate, dueTimesKnown ? std::optional<double>(late) : std::nullopt);
                if (dueTimesKnown) {
                    EXPECT_LE(picture, clock + 1e-9) << "tick " << i << " ran ahead of the clock";
                }
                frames.push_back(frameAt(picture, testCase.frameRate));
            }
            // Each frame shows for exactly its ticks, from the first tick on.
            int repeats = 0;
            int run = 1;
            for (std::size_t i = 1; i < frames.size(); ++i) {
                const int step = frames[i] - frames[i - 1];
                if (step == 0) {
                    ++run;
                    repeats += run > testCase.ticksPerFrame ? 1 : 0;
                    continue;
                }
                repeats += step > 1 ? 1 : 0; // a skip
                if (i > std::size_t(testCase.ticksPerFrame)) {
                    repeats += run < testCase.ticksPerFrame ? 1 : 0;
                }
                run = 1;
            }
            if (dueTimesKnown) {
                EXPECT_EQ(repeats, 0) << ::testing::PrintToString(frames);
            } else {
                EXPECT_GT(repeats, 0) << "the bunched ticks should show it: " << ::testing::PrintToString(frames);
            }
        }
    }

    // A tick that runs early counts when it runs: never ahead of its clock.
    FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.pace(5.0, 1.25, 30, -0.004), 1.25);
}

TEST(FramePacer, theClockStaysTheMasterThePictureHoldsOrSkipsOnlyPastHalfAFrame)
{
    const struct {
        const char* name;
        double clockSpeed;
        int skips;
        int holds;
    } cases[] = {
        // 300 ticks of a clock 1 % off the ticks drift by 3 frames: each is one skip or hold.
        { "a clock 1 % faster than the ticks", 1.01, 3, 0 },
        { "a clock 1 % slower than the ticks", 0.99, 0, 3 },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FramePacer pacer;
        const std::vector<Tick> ticks = jitteredTicks(300, 30, 3.0, testCase.clockSpeed);
        const auto [times, lockedFrom] = paced(pacer, ticks, 30);
        int skips = 0;
        int holds = 0;
        constexpr double kMostJitter = 0.0035;
        constexpr std::size_t kWindow = 8;
        for (std::size_t i = 0; i < times.size(); ++i) {
            // A tick's own offset is its drift and its jitter; over a few ticks, the drift.
            EXPECT_LE(std::abs(times[i] - ticks[i].clock), 0.5 / 30 + 2 * kMostJitter) << "tick " << i;
            if (i >= kWindow) {
                double offset = 0;
                for (std::size_t j = i - kWindow; j < i; ++j)
                    offset += (times[j] - ticks[j].clock) / kWindow;
                EXPECT_LE(std::abs(offset), 0.5 / 30 + kMostJitter) << "ticks to " << i;
            }
            if (i <= lockedFrom)
                continue;
            const int step = frameAt(times[i], 30) - frameAt(times[i - 1], 30);
            skips += step > 1 ? step - 1 : 0;
            holds += step == 0 ? 1 : 0;
        }
        EXPECT_NEAR(skips, testCase.skips, 1);
        EXPECT_NEAR(holds, testCase.holds, 1);
    }
}

TEST(FramePacer, aClockThatJumpsIsFollowedAtOnce)
{
    FramePacer pacer;
    const std::vector<Tick> ticks = jitteredTicks(20, 30, 2.0);
    ASSERT_LT(paced(pacer, ticks, 30).lockedFrom, ticks.size());
    ASSERT_EQ(pacer.ticksPerFrame(), 1);
    const double host = ticks.back().host + 1 / 30.0;
    // Back to the start of a loop: the clock's own time, and the lattice starts there.
    EXPECT_DOUBLE_EQ(pacer.pace(host, 0.5123, 30), 0.5123);
    EXPECT_NEAR(pacer.pace(host + 1 / 30.0, 0.5123 + 1 / 30.0 + 0.003, 30), 0.5123 + 1 / 30.0, 1e-9);
    // A second forward: the clock's time again, and the lattice goes on from there.
    EXPECT_DOUBLE_EQ(pacer.pace(host + 2 / 30.0, 1.6, 30), 1.6);
    EXPECT_NEAR(pacer.pace(host + 3 / 30.0, 1.6 + 1 / 30.0 - 0.003, 30), 1.6 + 1 / 30.0, 1e-9);
    // A tick that stalled for three: three frames on.
    EXPECT_NEAR(pacer.pace(host + 6 / 30.0, 1.6 + 4 / 30.0 + 0.002, 30), 1.6 + 4 / 30.0, 1e-9);
    EXPECT_EQ(pacer.ticksPerFrame(), 1);
}

TEST(FramePacer, otherRatesTheFirstTicksAndAResetShowTheClocksTime)
{
    const struct {
        const char* name;
        double tickRate;
        double frameRate;
    } cases[] = {
        { "45 ticks a second, 30 fps", 45, 30 },
        { "60 ticks a second, 24 fps", 60, 24 },
        { "32 ticks a second, 30 fps", 32, 30 },
        { "no frame rate", 30, 0 },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FramePacer pacer;
        for (const Tick& tick : jitteredTicks(60, testCase.tickRate, 1.0))
            EXPECT_DOUBLE_EQ(pacer.pace(tick.host, tick.clock, testCase.frameRate), tick.clock);
        EXPECT_EQ(pacer.ticksPerFrame(), 0);
    }

    FramePacer pacer;
    const std::vector<Tick> ticks = jitteredTicks(40, 30, 1.0);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double time = pacer.pace(ticks[i].host, ticks[i].clock, 30);
        if (i < kLockedFrom) {
            EXPECT_DOUBLE_EQ(time, ticks[i].clock) << "tick " << i << ", before the rate is known";
        }
    }
    ASSERT_EQ(pacer.ticksPerFrame(), 1);
    pacer.reset();
    EXPECT_EQ(pacer.ticksPerFrame(), 0);
    EXPECT_DOUBLE_EQ(pacer.pace(ticks.back().host + 0.5, 7.25, 30), 7.25);
}

} // namespace
} // namespace velotrine
