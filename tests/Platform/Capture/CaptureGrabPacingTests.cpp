#include "Platform/Capture/CaptureGrabPacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velotrine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where a grab's end leaves the next tick: on time, grabbed at once and late while less than half
// an interval gone, or skipped.
TEST(CaptureGrabPacing, aLongGrabCatchesUpATickLessThanHalfGoneAndSkipsTheRest)
{
    struct Case {
        std::string name;
        std::chrono::microseconds grabEndsAfterTick; // from the tick the grab was for
        std::chrono::milliseconds expectedNext; // from that tick
        std::int64_t expectedSkipped;
        bool expectedLate;
    };
    const std::vector<Case> cases = {
        { "a quick grab waits for the next tick", 5ms, 33ms, 0, false },
        { "a grab that ends just before the next tick", 32'999us, 33ms, 0, false },
        { "a grab that ends on the next tick grabs it at once", 33ms, 33ms, 0, true },
        { "a grab a little past the next tick grabs it late", 45ms, 33ms, 0, true },
        { "a grab half an interval past the next tick skips it", 50ms, 66ms, 1, false },
        { "a grab a little past the tick after skips only the first", 70ms, 66ms, 1, true },
        { "a grab well past the tick after skips both", 90ms, 99ms, 2, false },
        { "a grab past four ticks skips three and catches the fourth", 140ms, 132ms, 3, true },
    };
    const auto interval = std::chrono::nanoseconds(33ms);
    for (const Case& test : cases) {
        const Clock::time_point tick = Clock::time_point() + 10s;
        Clock::time_point next = tick;
        const GrabTickAdvance advance = advanceGrabTick(next, interval, tick + test.grabEndsAfterTick);
        EXPECT_EQ(next - tick, test.expectedNext) << test.name;
        EXPECT_EQ(advance.skipped, test.expectedSkipped) << test.name;
        EXPECT_EQ(advance.late, test.expectedLate) << test.name;
    }
}

} // namespace
} // namespace velotrine
