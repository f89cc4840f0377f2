#include "Core/Timeline/ZoomLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

ZoomBlock layoutBlock(double start, double end, double entry, double exit)
{
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.entryDuration = entry;
    zoom.exitDuration = exit;
    return zoom;
}

TEST(ZoomLayout, transitionsKeepAHoldOfEightPercentUpToATenthAndAFifth)
{
    struct Case {
        double length, entry, exit, expectedEntry, expectedExit;
    };
    const Case cases[] = {
        { 4, 0.65, 0.7, 0.65, 0.7 }, // fits
        { 0.5, 0.65, 0.7, 0.65 * 0.46 / 1.35, 0.7 * 0.46 / 1.35 }, // hold 0.04
        { 3, 2, 2, 2 * 2.88 / 4, 2 * 2.88 / 4 }, // hold capped at 0.12
        { 4, 0, -1, 0.05, 0.05 }, // floors
        { 0.0005, 1, 1, 0.0005, 0.0005 }, // tiny block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const auto durations = ZoomLayout::effectiveTransitionDurations(layoutBlock(1, 1 + c.length, c.entry, c.exit));
        EXPECT_NEAR(durations.entry, c.expectedEntry, 1e-9);
        EXPECT_NEAR(durations.exit, c.expectedExit, 1e-9);
    }
}

TEST(ZoomLayout, linearProgressRisesHoldsAndFallsInsideTheBlockOnly)
{
    const ZoomBlock zoom = layoutBlock(2, 6, 0.5, 1);
    struct Case {
        double time, progress;
    };
    const Case cases[]
        = { { 1.9, 0 }, { 2, 0 }, { 2.25, 0.5 }, { 2.5, 1 }, { 4, 1 }, { 5, 1 }, { 5.5, 0.5 }, { 6, 0 }, { 6.1, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(ZoomLayout::linearProgress(c.time, zoom), c.progress, 1e-12);
    }
    EXPECT_EQ(ZoomLayout::linearProgress(3, layoutBlock(3, 3, 0.5, 0.5)), 0);
    EXPECT_EQ(ZoomLayout::linearProgress(3, layoutBlock(4, 2, 0.5, 0.5)), 0);
    EXPECT_EQ(ZoomLayout::linearProgress(std::nan(""), zoom), 0);
}

} // namespace
} // namespace velotrine
