#include "Features/Timeline/Panel/TimelineTimeScale.h"
#include "Features/Timeline/Panel/TimelineZoomGesture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velotrine {
namespace {

TimelineTimeScale scaleOf(
    double pps, double paneWidth = 1000, double scrollX = 0, double duration = 60, double origin = 0)
{
    TimelineTimeScale scale;
    scale.timeOrigin = origin;
    scale.duration = duration;
    scale.pixelsPerSecond = pps;
    scale.paneWidth = paneWidth;
    scale.scrollX = scrollX;
    return scale;
}

// What the lane pane does with a request: contentX at viewX, within the scrollable range.
double applied(const TimelineZoomScrollRequest& request, double paneWidth)
{
    const double maximum = std::max(0.0, request.expectedDocumentWidth - paneWidth);
    return -std::clamp(request.contentX - request.viewX, 0.0, maximum);
}

TEST(TimelineTimeScale, zoomFactorsAreLimitedAndTinyStepsIgnored)
{
    struct Case {
        double pps;
        double factor;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { 150, 1.5, 200.0 }, { 0.6, 0.5, 0.5 }, { 10, 1.001, std::nullopt }, { 10, 2, 20.0 },
        { 200, 1.2, std::nullopt }, // already at the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleOf(c.pps).scaledPixelsPerSecond(c.factor), c.expected) << c.pps << " x" << c.factor;
}

TEST(TimelineTimeScale, mappingsBetweenTimeAndX)
{
    const TimelineTimeScale scale = scaleOf(10, 1000, -200, 60, 100);
    EXPECT_DOUBLE_EQ(scale.paneX(100), 148 + 12 - 200);
    EXPECT_DOUBLE_EQ(scale.paneX(110), 148 + 12 - 200 + 100);
    EXPECT_DOUBLE_EQ(scale.globalSeconds(12 + 50), 105);
    EXPECT_DOUBLE_EQ(scale.globalSeconds(3), 100) << "left of the gutter is the origin";
    EXPECT_DOUBLE_EQ(scale.globalSeconds(100000), 160) << "beyond the end is the end";
    EXPECT_DOUBLE_EQ(scale.documentWidth(20), 60 * 20 + 12 + 40 + 148);
    EXPECT_DOUBLE_EQ(scale.documentWidth(1), 1000) << "never narrower than the pane";
}

TEST(TimelineTimeScale, visibleWindow)
{
    const auto window = scaleOf(10, 1000, -200).visibleWindow();
    ASSERT_TRUE(window);
    EXPECT_NEAR(window->start, -81.2, 1e-9);
    EXPECT_NEAR(window->end, 204, 1e-9);
    const auto live = scaleOf(10, 1000, 0).visibleWindow(-200.0);
    ASSERT_TRUE(live);
    EXPECT_NEAR(live->start, -81.2, 1e-9) << "the scroll view's own offset wins";

    EXPECT_FALSE(scaleOf(10, 172).visibleWindow());
    EXPECT_TRUE(scaleOf(10, 173).visibleWindow());
    EXPECT_FALSE(scaleOf(0.25, 1000).visibleWindow());
    // Narrow panes still overscan by 240.
    const auto narrow = scaleOf(10, 200).visibleWindow();
    ASSERT_TRUE(narrow);
    EXPECT_NEAR(narrow->start, -1.2 - 24, 1e-9);
}

TEST(TimelineTimeScale, playheadFollow)
{
    struct Case {
        double paneX;
        bool forceLeft;
        std::optional<double> target;
    };
    const Case cases[] = {
        { 987.5, false, 986.0 },
        { 987.0, false, std::nullopt },
        { 150, false, std::nullopt },
        { 150, true, 158.0 },
        { -30, false, 158.0 },
        { -20, false, std::nullopt },
    };
    for (const Case& c : cases) {
        // pps 1, origin 0: the playhead at (paneX - 160) seconds lies at paneX.
        const TimelineTimeScale scale = scaleOf(1, 1000, 0, 10000);
        EXPECT_EQ(scale.playheadFollowViewX(c.paneX - 160, c.forceLeft), c.target) << c.paneX;
    }
    EXPECT_FALSE(scaleOf(1, 196, 0, 10000).playheadFollowViewX(5000, false));
    EXPECT_TRUE(scaleOf(1, 197, 0, 10000).playheadFollowViewX(5000, false));
}

TEST(TimelineTimeScale, zoomAnchorChoice)
{
    const TimelineTimeScale scale = scaleOf(10, 1000, 0, 600);
    // 5 beyond the right edge: the pointer, held at the edge.
    auto a = scale.resolveZoomAnchor(QPointF(1005, 10), 10, 20, std::nullopt);
    EXPECT_DOUBLE_EQ(a.viewX, 1000);
    EXPECT_DOUBLE_EQ(a.time, (1000 - 160) / 10.0);
    // 9 beyond: the playhead at 20 s (pane x 360).
    a = scale.resolveZoomAnchor(QPointF(1009, 10), 10, 20, std::nullopt);
    EXPECT_DOUBLE_EQ(a.viewX, 360);
    EXPECT_DOUBLE_EQ(a.time, 20);
    // Playhead off screen: the pane's middle.
    a = scale.resolveZoomAnchor(std::nullopt, 10, 200, std::nullopt);
    EXPECT_DOUBLE_EQ(a.viewX, 500);
    EXPECT_DOUBLE_EQ(a.time, 34);
    // The live offset is used under the pointer.
    a = scale.resolveZoomAnchor(QPointF(500, 0), 10, 0, -100.0);
    EXPECT_DOUBLE_EQ(a.time, 44);
}

TEST(TimelineTimeScale, fitShowsTheWholeScale)
{
    EXPECT_NEAR(scaleOf(60, 1000, 0, 60).fitPixelsPerSecond(), 13.2, 1e-9);
    EXPECT_DOUBLE_EQ(scaleOf(60, 1000, 0, 0.1).fitPixelsPerSecond(), 200) << "0.2 s at most divides";
    EXPECT_DOUBLE_EQ(scaleOf(60, 100, 0, 1000).fitPixelsPerSecond(), 0.5);

    TimelineZoomGesture gesture;
    const TimelineTimeScale fitted = scaleOf(13.2, 1000, -300, 60, 5);
    const auto request = gesture.scrollShowing(fitted, 5, 148 + 24, false, 0);
    ASSERT_TRUE(request);
    EXPECT_DOUBLE_EQ(request->contentX, 148 + 12) << "the origin's document x";
    EXPECT_DOUBLE_EQ(request->viewX, 172);
    EXPECT_DOUBLE_EQ(request->expectedDocumentWidth, 1000) << "the fitted scale is narrower than the pane";
}

TEST(TimelineZoomGesture, stepsOfOneGestureKeepTheContentUnderThePointer)
{
    TimelineZoomGesture gesture;
    TimelineTimeScale scale = scaleOf(10, 1000, 0, 600);
    const QPointF pointer(700, 30);
    const double anchorTime = scale.timeAtPaneX(700, 10, 0);

    double now = 100;
    QUuid firstId;
    for (int step = 0; step < 3; ++step) {
        const double from = scale.pixelsPerSecond;
        const double to = *scale.scaledPixelsPerSecond(1.5);
        scale.pixelsPerSecond = to;
        const auto request = gesture.keepZoomAnchor(scale, from, to, pointer, 0, std::nullopt, now);
        ASSERT_TRUE(request);
        if (step == 0)
            firstId = request->id;
        EXPECT_EQ(request->id, firstId) << "step " << step;
        scale.scrollX = applied(*request, scale.paneWidth);
        EXPECT_NEAR(scale.paneX(anchorTime), pointer.x(), 0.5) << "step " << step;
        now += 0.2;
    }
    now += 0.3; // 0.5 s after the last step
    const double from = scale.pixelsPerSecond;
    scale.pixelsPerSecond = from / 2;
    const auto late = gesture.keepZoomAnchor(scale, from, scale.pixelsPerSecond, pointer, 0, std::nullopt, now);
    ASSERT_TRUE(late);
    EXPECT_NE(late->id, firstId);
}

TEST(TimelineZoomGesture, skippedAndNegligibleChangesPostNothing)
{
    TimelineZoomGesture gesture;
    TimelineTimeScale scale = scaleOf(20, 1000);
    gesture.skipNextAnchor();
    EXPECT_FALSE(gesture.keepZoomAnchor(scale, 10, 20, QPointF(500, 0), 0, std::nullopt, 0));
    EXPECT_FALSE(gesture.skipsZoomAnchor()) << "the skip covers one change";
    EXPECT_TRUE(gesture.keepZoomAnchor(scale, 20, 10, QPointF(500, 0), 0, std::nullopt, 0));
    EXPECT_FALSE(gesture.keepZoomAnchor(scale, 10, 10.005, QPointF(500, 0), 0, std::nullopt, 1));
    scale.paneWidth = 1;
    EXPECT_FALSE(gesture.keepZoomAnchor(scale, 10, 20, QPointF(0, 0), 0, std::nullopt, 2));
    EXPECT_FALSE(gesture.scrollShowing(scale, 3, 200, false, 2));
}

TEST(TimelineZoomGesture, scrollRequestsKeepTheGestureIdWhileScrubbingOrZooming)
{
    TimelineZoomGesture gesture;
    const TimelineTimeScale scale = scaleOf(10, 1000);
    const QUuid a = gesture.scrollShowing(scale, 3, 200, false, 0)->id;
    const QUuid b = gesture.scrollShowing(scale, 3, 200, false, 0)->id;
    EXPECT_NE(a, b);
    EXPECT_EQ(gesture.scrollShowing(scale, 3, 200, true, 0)->id, b);
    const QUuid zoomId = gesture.keepZoomAnchor(scale, 5, 10, QPointF(300, 0), 0, std::nullopt, 10)->id;
    EXPECT_EQ(gesture.scrollShowing(scale, 3, 200, false, 10.1)->id, zoomId);
    EXPECT_NE(gesture.scrollShowing(scale, 3, 200, false, 10.4)->id, zoomId);
}

} // namespace
} // namespace velotrine
