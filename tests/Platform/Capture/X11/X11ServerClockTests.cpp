#include "Platform/Capture/X11/X11ServerClock.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

constexpr std::int64_t kMillisecondNs = 1'000'000;

TEST(X11ServerClock, eventsReadLateInOneBatchKeepTheirOwnSpacing)
{
    X11ServerClock clock;
    EXPECT_EQ(clock.toLocalNs(1000, 5000 * kMillisecondNs), 5000 * kMillisecondNs); // prompt: sets the offset
    // Three presses 40 ms apart, all read at once 200 ms later.
    const std::int64_t late = 5320 * kMillisecondNs;
    EXPECT_EQ(clock.toLocalNs(1040, late), 5040 * kMillisecondNs);
    EXPECT_EQ(clock.toLocalNs(1080, late), 5080 * kMillisecondNs);
    EXPECT_EQ(clock.toLocalNs(1120, late), 5120 * kMillisecondNs);
}

TEST(X11ServerClock, aLateFirstEventIsCorrectedByLaterPromptOnesAndNeverLiesAfterArrival)
{
    X11ServerClock clock;
    EXPECT_EQ(clock.toLocalNs(1000, 5100 * kMillisecondNs), 5100 * kMillisecondNs); // 100 ms late, not yet known
    EXPECT_EQ(clock.toLocalNs(1150, 5150 * kMillisecondNs), 5150 * kMillisecondNs); // prompt: the offset drops
    EXPECT_EQ(clock.toLocalNs(1200, 5300 * kMillisecondNs), 5200 * kMillisecondNs);
    std::int64_t previous = 0;
    for (std::uint32_t ms = 1200; ms < 1300; ms += 7) {
        const std::int64_t arrival = 5300 * kMillisecondNs + std::int64_t(ms % 13) * kMillisecondNs;
        const std::int64_t local = clock.toLocalNs(ms, arrival);
        EXPECT_LE(local, arrival);
        EXPECT_GE(local, previous);
        previous = local;
    }
}

TEST(X11ServerClock, stepsAcrossTheThirtyTwoBitWrap)
{
    X11ServerClock clock;
    const std::uint32_t beforeWrap = 0xFFFFFFF0u;
    EXPECT_EQ(clock.toLocalNs(beforeWrap, 100 * kMillisecondNs), 100 * kMillisecondNs);
    EXPECT_EQ(clock.toLocalNs(0x10u, 200 * kMillisecondNs), 132 * kMillisecondNs); // 32 ms later on the server
}

} // namespace
} // namespace velotrine
