#include "Platform/Imaging/ImageSequenceExportService.h"
#include "Platform/Imaging/ImageSequenceTiming.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct TimingCase {
    const char* name;
    double frameRate;
    std::optional<ImageSequenceSpan> range;
    double duration;
    double expectedRate;
    int expectedCount;
    int expectedWebPMs;
    int expectedStride;
};

TEST(ImageSequenceTiming, make_followsTheRateClampAndTheCeilingOfTheSpan)
{
    const TimingCase cases[] = {
        { "60 fps is held to 30", 60, ImageSequenceSpan { 0, 2 }, 99, 30, 60, 33, 1 },
        { "half a frame per second is raised to 1", 0.5, ImageSequenceSpan { 0, 0.2 }, 99, 1, 1, 1000, 1 },
        { "a partial frame is rounded up", 30, ImageSequenceSpan { 0, 2.01 }, 99, 30, 61, 33, 1 },
        { "rounding error adds no frame", 30, ImageSequenceSpan { 0.1, 0.2 }, 99, 30, 3, 33, 1 },
        { "no range spans the source", 10, std::nullopt, 12.5, 10, 125, 100, 3 },
        { "an empty source spans 0.05 s", 30, std::nullopt, 0, 30, 2, 33, 1 },
        { "an inverted range gives one frame", 30, ImageSequenceSpan { 5, 4 }, 99, 30, 1, 33, 1 },
        { "100 frames preview every second one", 25, ImageSequenceSpan { 0, 4 }, 99, 25, 100, 40, 2 },
        { "39 frames preview every one", 13, ImageSequenceSpan { 0, 3 }, 99, 13, 39, 77, 1 },
        { "15 fps rounds its frame duration half up", 16, ImageSequenceSpan { 0, 1 }, 99, 16, 16, 63, 1 },
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto timing = ImageSequenceTiming::make(c.frameRate, c.range, c.duration);
        EXPECT_DOUBLE_EQ(timing.frameRate, c.expectedRate);
        EXPECT_EQ(timing.frameCount, c.expectedCount);
        EXPECT_EQ(timing.webpFrameDurationMs(), c.expectedWebPMs);
        EXPECT_EQ(timing.previewStride(), c.expectedStride);
    }
}

TEST(ImageSequenceTiming, frameTimes_startAtTheSpanStartAndStepByTheFrameDuration)
{
    const auto timing = ImageSequenceTiming::make(30, ImageSequenceSpan { 1.5, 2.5 }, 10);
    EXPECT_DOUBLE_EQ(timing.frameTimeSeconds(0), 1.5);
    EXPECT_DOUBLE_EQ(timing.frameTimeSeconds(3), 1.6);
    EXPECT_DOUBLE_EQ(timing.frameTimeSeconds(29), 1.5 + 29.0 / 30.0);
}

TEST(ImageSequenceTiming, stillFrameTime_isHeldInsideTheSpan)
{
    EXPECT_DOUBLE_EQ(ImageSequenceExportService::stillFrameTime(2, 6, 1), 2);
    EXPECT_DOUBLE_EQ(ImageSequenceExportService::stillFrameTime(2, 6, 3.25), 3.25);
    EXPECT_DOUBLE_EQ(ImageSequenceExportService::stillFrameTime(2, 6, 9), 5.999);
    EXPECT_DOUBLE_EQ(ImageSequenceExportService::stillFrameTime(2, 2.0005, 9), 2); // the start wins
}

} // namespace
} // namespace velotrine
