#include "Core/Export/ExportDecoderPace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

using namespace velotrine;

namespace {

// Frames read at `secondsPerFrame` while the loop waits `waitedPerFrame(index)` before each;
// the first frame at which the pace asks for more threads.
std::optional<std::int64_t> firstAsking(
    double secondsPerFrame, const std::function<double(std::int64_t)>& waitedPerFrame, std::int64_t frames = 1800)
{
    ExportDecoderPace pace;
    double waited = 0;
    double clock = 0;
    std::optional<std::int64_t> asked;
    for (std::int64_t index = 0; index < frames; ++index) {
        const bool asks = pace.wantsMoreThreads(index, waited, clock);
        if (asks && !asked)
            asked = index;
        EXPECT_TRUE(!asked || asks) << "it stopped asking at frame " << index;
        waited += waitedPerFrame(index);
        clock += secondsPerFrame + waitedPerFrame(index);
    }
    return asked;
}

} // namespace

TEST(ExportDecoderPace, asksOnlyWhenTheLoopWaitsForAShareOfItsTimeBeyondItsFirstFrames)
{
    constexpr double frame = 0.004;
    struct Case {
        const char* name;
        std::function<double(std::int64_t)> waited;
        std::optional<std::int64_t> asks;
    };
    const Case cases[] = {
        { "never waits", [](std::int64_t) { return 0.0; }, std::nullopt },
        // The first frames are waited for however fast the decoder is.
        { "waits for the first frames alone", [](std::int64_t i) { return i < 30 ? 0.05 : 0.0; }, std::nullopt },
        // A key frame's decoding now and then: 20 ms every 300 frames.
        { "a hiccup now and then", [](std::int64_t i) { return i % 300 == 299 ? 0.02 : 0.0; }, std::nullopt },
        { "waits just under the share", [&](std::int64_t) { return frame * 0.04 / 0.96; }, std::nullopt },
        // A decoder slower than the loop: asked at the first weighing, after 60 counted frames.
        { "waits on every frame", [](std::int64_t) { return 0.002; }, 90 },
        { "waits just over the share", [&](std::int64_t) { return frame * 0.06 / 0.94; }, 90 },
        // A source that turns heavy half-way: asked at the next weighing once the waits since
        // frame 30 reach the share.
        { "turns slow half-way", [](std::int64_t i) { return i >= 900 ? 0.004 : 0.0; }, 960 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstAsking(frame, c.waited), c.asks) << c.name;
}
