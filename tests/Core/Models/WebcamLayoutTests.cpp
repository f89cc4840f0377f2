#include "Core/Models/WebcamLayout.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Corner = WebcamLayout::Corner;
using Motion = WebcamLayout::Motion;
using Shape = WebcamLayout::Shape;

constexpr double kAspect16x9 = 16.0 / 9.0;

ZoomBlock zoomBlock(double start, double end)
{
    ZoomBlock block;
    block.range = MediaRange { MediaTime(start), MediaTime(end) };
    block.entryDuration = 0.5;
    block.exitDuration = 0.5;
    return block;
}

TEST(WebcamLayout, emptyObjectIsTheDefaultLayoutAndWritesEighteenKeys)
{
    const auto layout = test::readRecord<WebcamLayout>("{}");
    EXPECT_EQ(layout, WebcamLayout {});
    EXPECT_EQ(layout.toJson().size(), 18);
    EXPECT_EQ(test::writtenJson(layout), test::canonicalJson(R"({"visible": true, "corner": "bottomRight",
        "size": 0.22, "margin": 0.035, "shape": "rounded", "cornerRadius": 18, "mirror": true,
        "borderColorHex": "#FFFFFF", "borderOpacity": 0.85, "borderWidth": 2, "shadowOpacity": 0.35,
        "entrance": "slide", "exit": "fade", "entranceDuration": 0.5, "exitDuration": 0.35,
        "syncWithZoom": false, "invertZoomSync": false, "zoomedSizeFactor": 0.45})"));
}

TEST(WebcamLayout, readsEveryKeyAndRefusesUnknownNamesAndWrongTypes)
{
    const char* full = R"({"visible": false, "corner": "topLeft", "size": 0.3, "margin": 0.02, "shape": "portrait",
        "cornerRadius": 4, "mirror": false, "borderColorHex": "#FF000080", "borderOpacity": 0.5, "borderWidth": 0,
        "shadowOpacity": 0, "entrance": "pop", "exit": "none", "entranceDuration": 1, "exitDuration": 2,
        "syncWithZoom": true, "invertZoomSync": true, "zoomedSizeFactor": 0.6})";
    test::expectRoundTrips<WebcamLayout>({ { full, full } });
    const char* broken[] = { R"({"corner": "middle"})", R"({"shape": "Circle"})", R"({"entrance": "zoom"})",
        R"({"exit": 1})", R"({"size": "big"})", R"({"mirror": "yes"})" };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(test::readFailure<WebcamLayout>(json).has_value());
    }
}

TEST(WebcamLayout, defaultBubbleOnWideCanvasSitsBottomRightAndSquare)
{
    const LayerTransform pose = WebcamLayout {}.transform(kAspect16x9);
    EXPECT_DOUBLE_EQ(pose.width, 0.22);
    EXPECT_NEAR(pose.height, 0.391111, 1e-6);
    EXPECT_NEAR(pose.x, 0.855, 1e-12);
    EXPECT_NEAR(pose.y, 0.769444, 1e-6);
    EXPECT_DOUBLE_EQ(pose.cornerRadius, 18.0 / 1080.0);
    LayerTransform expected;
    expected.x = pose.x;
    expected.y = pose.y;
    expected.width = pose.width;
    expected.height = pose.height;
    expected.cornerRadius = pose.cornerRadius;
    EXPECT_EQ(pose, expected); // everything else is a new pose's
}

TEST(WebcamLayout, placementClampsSizeMarginAndAspectPerCornerAndShape)
{
    struct Case {
        const char* name;
        Corner corner;
        Shape shape;
        double size;
        double margin;
        double aspect;
        double x, y, width, height, radius;
    };
    const Case cases[] = {
        { "tiny size", Corner::topLeft, Shape::rounded, 0.01, 0, 1, 0.02, 0.02, 0.04, 0.04, 18.0 / 1080 },
        { "big margin", Corner::topRight, Shape::circle, 0.2, 0.5, 1, 1 - 0.1 - 0.12, 0.12 + 0.1, 0.2, 0.2, 0.5 },
        { "negative margin", Corner::bottomLeft, Shape::rectangle, 0.2, -0.1, 2, 0.1, 1 - 0.1125, 0.2, 0.225, 0 },
        { "narrow canvas", Corner::bottomRight, Shape::portrait, 0.2, 0, 0.4, 0.9, 1 - 0.0888889, 0.2, 0.177778, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebcamLayout layout;
        layout.corner = c.corner;
        layout.shape = c.shape;
        layout.size = c.size;
        layout.margin = c.margin;
        const LayerTransform pose = layout.transform(c.aspect);
        EXPECT_NEAR(pose.x, c.x, 1e-6);
        EXPECT_NEAR(pose.y, c.y, 1e-6);
        EXPECT_NEAR(pose.width, c.width, 1e-6);
        EXPECT_NEAR(pose.height, c.height, 1e-6);
        EXPECT_NEAR(pose.cornerRadius, c.radius, 1e-12);
    }
}

TEST(WebcamLayout, shortClipShrinksEntranceAndExitTogether)
{
    const auto durations = WebcamLayout {}.motionDurations(0.6);
    EXPECT_NEAR(durations.entrance, 0.353, 0.0005);
    EXPECT_NEAR(durations.exit, 0.247, 0.0005);
    EXPECT_NEAR(durations.entrance + durations.exit, 0.6, 1e-12);

    WebcamLayout none;
    none.entrance = Motion::none;
    none.exitDuration = 0.01;
    const auto exitOnly = none.motionDurations(10);
    EXPECT_EQ(exitOnly.entrance, 0);
    EXPECT_EQ(exitOnly.exit, 0.05);
}

TEST(WebcamLayout, motionAtClipEdgesFollowsEachStyle)
{
    struct Case {
        const char* name;
        Corner corner;
        Motion entrance;
        Motion exit;
        double time; // clip runs 10…20
        WebcamLayout::MotionSample expected;
    };
    const Case cases[] = {
        { "slide in, bottom", Corner::bottomRight, Motion::slide, Motion::none, 10, { 0.2, 0, 0.08, 1 } },
        { "slide in, top", Corner::topLeft, Motion::slide, Motion::none, 10, { 0.2, 0, -0.08, 1 } },
        { "pop in", Corner::bottomRight, Motion::pop, Motion::none, 10, { 0, 0, 0, 0.82 } },
        { "fade in halfway", Corner::bottomRight, Motion::fade, Motion::none, 10.25, { 0.875, 0, 0, 1 } },
        { "before the clip", Corner::bottomRight, Motion::fade, Motion::none, 9, { 0, 0, 0, 1 } },
        { "held", Corner::bottomRight, Motion::slide, Motion::fade, 15, { 1, 0, 0, 1 } },
        { "fade out at end", Corner::bottomRight, Motion::none, Motion::fade, 20, { 0, 0, 0, 1 } },
        { "slide out at end, top", Corner::topRight, Motion::none, Motion::slide, 20, { 0.2, 0, -0.08, 1 } },
        { "pop out at end", Corner::bottomLeft, Motion::none, Motion::pop, 20, { 0, 0, 0, 0.82 } },
        { "pop out halfway", Corner::bottomLeft, Motion::none, Motion::pop, 19.825, { 0.75, 0, 0, 1 - 0.18 * 0.25 } },
        { "no motion", Corner::bottomLeft, Motion::none, Motion::none, 10, { 1, 0, 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebcamLayout layout;
        layout.corner = c.corner;
        layout.entrance = c.entrance;
        layout.exit = c.exit;
        const auto sample = layout.motionSample(c.time, 10, 20);
        EXPECT_NEAR(sample.opacity, c.expected.opacity, 1e-9);
        EXPECT_EQ(sample.offsetX, 0);
        EXPECT_NEAR(sample.offsetY, c.expected.offsetY, 1e-9);
        EXPECT_NEAR(sample.scale, c.expected.scale, 1e-9);
    }
}

TEST(WebcamLayout, entranceAndExitCombineOnAClipShorterThanBoth)
{
    WebcamLayout layout;
    layout.entrance = Motion::fade;
    layout.exit = Motion::fade;
    layout.entranceDuration = 1;
    layout.exitDuration = 1;
    // A 0.02 s clip counts as 0.05 s, so each motion runs 0.025 s and both act at 0.01 s.
    const auto sample = layout.motionSample(0.01, 0, 0.02);
    const double entrance = 1 - 0.6 * 0.6 * 0.6;
    const double exit = 1 - 0.6 * 0.6;
    EXPECT_NEAR(sample.opacity, entrance * exit, 1e-9);
}

TEST(WebcamLayout, zoomSyncScalesWithTheFirstHoldingBlockAndClampsTheFactor)
{
    WebcamLayout layout;
    const QList<ZoomBlock> zooms = { zoomBlock(2, 6), zoomBlock(3, 8) };
    EXPECT_EQ(layout.zoomSyncScale(4, zooms), 1); // sync off

    layout.syncWithZoom = true;
    layout.zoomedSizeFactor = 0.1;
    EXPECT_NEAR(layout.zoomSyncScale(4, zooms), 0.25, 1e-9); // full zoom
    EXPECT_NEAR(layout.zoomSyncScale(1, zooms), 1, 1e-9); // outside
    EXPECT_NEAR(layout.zoomSyncScale(2.25, zooms), 1 + (0.25 - 1) * 0.5, 1e-9);
    // 5.9 lies in both blocks: the first one's exit decides, not the second one's hold.
    EXPECT_NEAR(layout.zoomSyncScale(5.9, zooms), 1 + (0.25 - 1) * 0.2, 1e-9);
    EXPECT_NEAR(layout.zoomSyncScale(7, zooms), 0.25, 1e-9);

    layout.invertZoomSync = true;
    EXPECT_NEAR(layout.zoomSyncScale(1, zooms), 0.25, 1e-9);
    EXPECT_NEAR(layout.zoomSyncScale(4, zooms), 1, 1e-9);

    layout.invertZoomSync = false;
    layout.zoomedSizeFactor = 2;
    EXPECT_NEAR(layout.zoomSyncScale(4, zooms), 0.85, 1e-12);
    layout.zoomedSizeFactor = std::nan("");
    EXPECT_NEAR(layout.zoomSyncScale(4, zooms), 0.25, 1e-9);
}

TEST(WebcamLayout, squarePixelShapesAreRoundedAndCircle)
{
    EXPECT_TRUE(isSquarePixels(Shape::rounded));
    EXPECT_TRUE(isSquarePixels(Shape::circle));
    EXPECT_FALSE(isSquarePixels(Shape::rectangle));
    EXPECT_FALSE(isSquarePixels(Shape::portrait));
}

} // namespace
} // namespace velotrine
