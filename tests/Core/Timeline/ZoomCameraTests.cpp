#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/ZoomLayout.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using Frame = ZoomLayout::Frame;

ZoomBlock block(double start, double end, double strength, double targetX, double targetY)
{
    ZoomBlock zoom = test::zoomBlock(1, start, end);
    zoom.strength = strength;
    zoom.targetX = targetX;
    zoom.targetY = targetY;
    return zoom;
}

ZoomBlock workedExample()
{
    ZoomBlock zoom = block(2, 5, 1, 0.8, 0.3);
    zoom.easing = ZoomEasing::easeInOut;
    zoom.motionStyle = ZoomMotionStyle::cinematic;
    zoom.entryDuration = 0.6;
    zoom.exitDuration = 0.6;
    return zoom;
}

Frame frameAt(double t, const QList<ZoomBlock>& zooms, const QList<TimelineClip>& clips = {},
    const InteractionTrack* track = nullptr, const ZoomLayout::ContentBounds& content = {},
    const std::optional<ZoomLayout::PlateContext>& plate = std::nullopt, double safeZone = 0.4)
{
    return ZoomLayout::frame(t, zooms, track, clips, CursorEnhancement {}, 0.38, safeZone, content, plate);
}

void expectFramesNear(const Frame& a, const Frame& b)
{
    EXPECT_NEAR(a.scale, b.scale, 1e-12);
    EXPECT_NEAR(a.anchorX, b.anchorX, 1e-9);
    EXPECT_NEAR(a.anchorY, b.anchorY, 1e-9);
    EXPECT_NEAR(a.windowMinX, b.windowMinX, 1e-9);
    EXPECT_NEAR(a.windowMinY, b.windowMinY, 1e-9);
    EXPECT_NEAR(a.motionBlur, b.motionBlur, 1e-12);
}

void expectInvariant(const Frame& frame)
{
    EXPECT_NEAR(frame.windowMinX, frame.anchorX * (1 - 1 / frame.scale), 1e-9);
    EXPECT_NEAR(frame.windowMinY, frame.anchorY * (1 - 1 / frame.scale), 1e-9);
}

TEST(ZoomCamera, followsTheWorkedExampleThroughEntryHoldAndExit)
{
    const ZoomBlock zoom = workedExample();
    EXPECT_NEAR(ZoomLayout::progress(2.3, zoom), 0.2865, 0.001);
    const Frame entry = frameAt(2.3, { zoom });
    EXPECT_NEAR(entry.scale, 1.2774, 0.001);
    const double half = 0.5 / entry.scale;
    EXPECT_NEAR(entry.windowMinX + half, 0.605, 0.002); // the focus is the window centre
    EXPECT_NEAR(entry.windowMinY + half, 0.430, 0.002);
    EXPECT_NEAR(entry.windowMinX, 0.214, 0.002);
    EXPECT_NEAR(entry.windowMinY, 0.038, 0.002);
    EXPECT_NEAR(entry.anchorX, 0.985, 0.003);
    EXPECT_NEAR(entry.anchorY, 0.177, 0.003);
    EXPECT_EQ(entry.motionBlur, 0);
    expectInvariant(entry);

    const Frame hold = frameAt(3.5, { zoom });
    EXPECT_NEAR(hold.scale, 2.35, 1e-12);
    EXPECT_NEAR(hold.windowMinX, 0.574, 0.001); // the target x 0.8 lies beyond 1 - Q
    EXPECT_NEAR(hold.windowMinY, 0.087, 0.001);
    EXPECT_NEAR(hold.anchorX, 1.0, 1e-9);
    EXPECT_NEAR(hold.anchorY, 0.152, 0.001);
    expectInvariant(hold);

    const Frame exit = frameAt(4.7, { zoom });
    EXPECT_NEAR(ZoomLayout::progress(4.7, zoom), 0.713, 0.002);
    EXPECT_NEAR(exit.scale, 1.84, 0.005);
    EXPECT_NEAR(exit.windowMinX, 1 - 1 / exit.scale, 1e-9); // still fully on the target
    EXPECT_NEAR(exit.windowMinY + 0.5 / exit.scale, 0.3, 1e-9);
}

TEST(ZoomCamera, givesTheIdentityOutsideBlocksPastThePictureAndBelowAMinimalScale)
{
    const ZoomBlock zoom = workedExample();
    const QList<TimelineClip> clips = { test::numberedScreenClip(1, 0, 3),
        test::timelineClip(2, TrackKind::music, 0, 10), test::timelineClip(3, TrackKind::screen, 0, 10, 1) };
    EXPECT_EQ(frameAt(1.9, { zoom }), Frame::identity());
    EXPECT_EQ(frameAt(5.01, { zoom }), Frame::identity());
    EXPECT_EQ(frameAt(2.0, { zoom }), Frame::identity()); // progress 0 on the start
    EXPECT_EQ(frameAt(2.0005, { zoom }), Frame::identity()); // scale below 1.002
    EXPECT_NE(frameAt(3.0015, { zoom }, clips), Frame::identity()); // within 0.002 of the picture end
    EXPECT_EQ(frameAt(3.0025, { zoom }, clips), Frame::identity());
    EXPECT_EQ(Frame::identity(), (Frame { 1, 0.5, 0.5, 0, 0, 0 }));
}

TEST(ZoomCamera, theFirstBlockInTheListWinsWhereBlocksOverlap)
{
    const ZoomBlock left = block(1, 4, 1, 0.2, 0.2);
    ZoomBlock right = block(2, 6, 0.3, 0.8, 0.8);
    right.id = test::clipId(77);
    const Frame first = frameAt(3, { left, right });
    EXPECT_NEAR(first.scale, 2.35, 1e-12);
    EXPECT_NEAR(frameAt(3, { right, left }).scale, ZoomLayout::magnification(0.3), 1e-12);
    EXPECT_NEAR(frameAt(5, { left, right }).scale, ZoomLayout::magnification(0.3), 1e-12);
}

TEST(ZoomCamera, centresTheWindowOnContentNarrowerThanIt)
{
    ZoomBlock zoom = block(0, 10, (2.0 - 1) / 1.35, 0.9, 0.1); // 2x: a window of 0.5
    const Frame frame = frameAt(5, { zoom }, {}, nullptr, { 0.35, 0, 0.65, 1 });
    EXPECT_NEAR(frame.scale, 2, 1e-12);
    EXPECT_NEAR(frame.windowMinX, 0.5 - 0.25, 1e-12);
    EXPECT_NEAR(frame.windowMinY, 0, 1e-12); // the y axis is wide enough: kept inside
    expectInvariant(frame);
}

TEST(ZoomCamera, curvesFollowTheEasingAndTheMotionStyle)
{
    ZoomBlock zoom = block(0, 4, 1, 0.5, 0.5);
    zoom.easing = ZoomEasing::linear;
    EXPECT_EQ(ZoomLayout::zoomInCurve(0.3, zoom), 0.3);
    EXPECT_EQ(ZoomLayout::zoomInCurve(std::nan(""), zoom), 0);
    EXPECT_EQ(ZoomLayout::zoomOutCurve(0.25, zoom), 0.25);
    EXPECT_EQ(ZoomLayout::zoomOutCurve(2, zoom), 1);
    zoom.easing = ZoomEasing::easeInOut;
    zoom.motionStyle = ZoomMotionStyle::basic;
    EXPECT_EQ(ZoomLayout::zoomInCurve(0.3, zoom), 0.3);
    EXPECT_EQ(ZoomLayout::resolvedInBezier(zoom), (CubicBezierEasing { 0, 0, 1, 1 }));
    struct Case {
        ZoomMotionStyle style;
        CubicBezierEasing curve;
    };
    for (const Case& c : { Case { ZoomMotionStyle::cinematic, { 0.58, 0, 0.82, 1 } },
             Case { ZoomMotionStyle::smooth, { 0.33, 0, 0.2, 1 } },
             Case { ZoomMotionStyle::slide, { 0.16, 1, 0.3, 1 } } }) {
        zoom.motionStyle = c.style;
        EXPECT_EQ(ZoomLayout::resolvedInBezier(zoom), c.curve);
        EXPECT_EQ(ZoomLayout::zoomInCurve(0.3, zoom), c.curve.evaluate(0.3));
        EXPECT_EQ(ZoomLayout::zoomOutCurve(0.3, zoom), 1 - c.curve.evaluate(0.7));
    }
    // An unlinked exit has its own curve.
    zoom.easing = ZoomEasing::easeIn;
    zoom.easingLinked = false;
    zoom.exitEasing = ZoomEasing::bezier;
    zoom.exitBezier = { 0.1, 0.2, 0.3, 0.4 };
    EXPECT_EQ(ZoomLayout::resolvedInBezier(zoom), (CubicBezierEasing { 0.42, 0, 1, 1 }));
    EXPECT_EQ(ZoomLayout::resolvedOutBezier(zoom), zoom.exitBezier);
    EXPECT_EQ(ZoomLayout::zoomOutCurve(0.4, zoom), 1 - zoom.exitBezier.evaluate(0.6));
    zoom.easingLinked = true;
    EXPECT_EQ(ZoomLayout::resolvedOutBezier(zoom), (CubicBezierEasing { 0.42, 0, 1, 1 }));
}

TEST(ZoomCamera, focusMixLeadsByStyleAndHoldsTheTargetThroughTheExit)
{
    ZoomBlock zoom = block(0, 4, 1, 0.5, 0.5);
    zoom.entryDuration = 1;
    zoom.exitDuration = 1;
    zoom.easing = ZoomEasing::linear;
    struct Case {
        ZoomMotionStyle style;
        double lead;
    };
    for (const Case& c : { Case { ZoomMotionStyle::cinematic, 1.1 }, Case { ZoomMotionStyle::smooth, 0.86 },
             Case { ZoomMotionStyle::slide, 1.42 } }) {
        zoom.motionStyle = c.style;
        EXPECT_NEAR(ZoomLayout::focusMix(0.5, zoom, 0.5), std::min(1.0, 0.5 * c.lead), 1e-12);
        EXPECT_NEAR(ZoomLayout::focusMix(0.999, zoom, 0.999), std::min(1.0, 0.999 * c.lead), 1e-12);
        EXPECT_EQ(ZoomLayout::focusMix(1.5, zoom, 1), 1);
    }
    zoom.motionStyle = ZoomMotionStyle::basic;
    EXPECT_EQ(ZoomLayout::focusMix(0.5, zoom, 0.37), 0.37);
    EXPECT_EQ(ZoomLayout::focusMix(3.5, zoom, 0.5), 1); // exit
    EXPECT_EQ(ZoomLayout::focusMix(3.99995, zoom, 0.00005), 0);
    EXPECT_EQ(ZoomLayout::focusMix(3, block(3, 3, 1, 0, 0), 0.25), 0.25);
}

TEST(ZoomCamera, onlySlideBlocksBlurAndOnlyWhileTheScaleMoves)
{
    ZoomBlock zoom = block(0, 4, 1, 0.5, 0.5);
    zoom.motionStyle = ZoomMotionStyle::slide;
    zoom.entryDuration = 0.3;
    zoom.exitDuration = 0.3;
    double peak = 0;
    for (double t = 0; t <= 4; t += 0.005)
        peak = std::max(peak, ZoomLayout::motionBlurRadius(t, zoom));
    EXPECT_GT(peak, 5);
    EXPECT_LE(peak, 18);
    EXPECT_EQ(ZoomLayout::motionBlurRadius(2, zoom), 0); // holding
    EXPECT_GT(frameAt(0.05, { zoom }).motionBlur, 0);
    zoom.strength = 30;
    zoom.entryDuration = 0.05;
    EXPECT_EQ(ZoomLayout::motionBlurRadius(0.01, zoom), 18);
    zoom.motionStyle = ZoomMotionStyle::cinematic;
    EXPECT_EQ(ZoomLayout::motionBlurRadius(0.01, zoom), 0);
}

TEST(ZoomCamera, zoomedMediaOriginPutsTheWindowOnThePlateTopLeftFirst)
{
    const auto origin = [](QPointF dest, QPointF plate, double scale, double wx, double wy) {
        Frame frame;
        frame.scale = scale;
        frame.windowMinX = wx;
        frame.windowMinY = wy;
        return ZoomLayout::zoomedMediaOrigin(dest, plate, QSizeF(100, 50), frame);
    };
    // The window at the top of the plate: the media is drawn from 0 down to twice the height,
    // so its top half shows.
    EXPECT_EQ(origin({ 0, 0 }, { 0, 0 }, 2, 0, 0), QPointF(0, 0));
    EXPECT_EQ(origin({ 0, 0 }, { 0, 0 }, 2, 0.5, 0.5), QPointF(-100, -50)); // bottom-right quarter
    EXPECT_EQ(origin({ 10, 20 }, { 10, 20 }, 2, 0, 0), QPointF(10, 20));
    EXPECT_EQ(origin({ 15, 20 }, { 10, 20 }, 3, 0.25, 0.1), QPointF(45 - 20 - 75, 60 - 40 - 15));
    EXPECT_EQ(origin({ 15, 20 }, { 10, 20 }, 0.5, 0.25, 0.1), QPointF(-10, 15)); // scale at least 1
}

TEST(ZoomCamera, plateFocusPointPlacesCapturePointsWhereTheMediaIsDrawn)
{
    EXPECT_EQ(ZoomLayout::plateFocusPoint(1.3, -0.2, std::nullopt), QPointF(1.3, -0.2));
    ZoomLayout::PlateContext plate { 900, 900, {}, 16.0 / 9.0 };
    plate.contentTransform.cropLeft = 0.1;
    const auto media = LayerFrameStyle::contentLayout(900, 900, plate.contentTransform, plate.mediaAspect);
    const QPointF point = ZoomLayout::plateFocusPoint(0.25, 0.75, plate);
    EXPECT_NEAR(point.x(), (media.offsetX + media.width * 0.25) / 900, 1e-12);
    EXPECT_NEAR(point.y(), (media.offsetY + media.height * 0.75) / 900, 1e-12);
    EXPECT_NEAR(ZoomLayout::plateFocusPoint(std::nan(""), 2, plate).x(), media.offsetX / 900, 1e-12);
    EXPECT_NEAR(ZoomLayout::plateFocusPoint(0, 2, plate).y(), (media.offsetY + media.height) / 900, 1e-12);
    plate.plateWidth = 0.5; // too small to divide by
    const auto tiny = LayerFrameStyle::contentLayout(0.5, 900, plate.contentTransform, plate.mediaAspect);
    EXPECT_NEAR(ZoomLayout::plateFocusPoint(0.5, 0.5, plate).x(), tiny.offsetX + tiny.width * 0.5, 1e-12);
}

// A pointer that rests at one place for the whole recording.
InteractionTrack restingPointer(double x, double y)
{
    InteractionTrack track;
    for (int i = 0; i < 60 * 12; ++i) {
        InteractionEvent event;
        event.time = MediaTime(i / 60.0);
        event.x = x;
        event.y = y;
        track.events.append(event);
    }
    return track;
}

ZoomBlock followingBlock()
{
    ZoomBlock zoom = block(0, 10, 1, 0.5, 0.5); // 2.35x: window 0.4255, dead-zone band +-0.0851
    zoom.followCursor = true;
    zoom.easing = ZoomEasing::linear;
    zoom.entryDuration = 0.6;
    zoom.exitDuration = 0.6;
    return zoom;
}

TEST(ZoomCamera, aFollowingBlockKeepsTheCursorInsideTheDeadZoneOnceZoomedIn)
{
    const ZoomBlock zoom = followingBlock();
    const double half = 0.5 / 2.35;
    const double band = half - 0.3 * 2 * half; // default safe zone 0.4: margins of 30 %
    struct Case {
        const char* name;
        double cursorX, cursorY, centreX, centreY;
    };
    const Case cases[] = {
        { "inside the band", 0.55, 0.45, 0.5, 0.5 },
        { "past the band on the right", 0.8, 0.5, 0.8 - band, 0.5 },
        { "below the band at the top", 0.5, 0.3, 0.5, 0.3 + band },
        { "held inside the content", 0.98, 0.02, 1 - half, half },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InteractionTrack track = restingPointer(c.cursorX, c.cursorY);
        const Frame frame = frameAt(5, { zoom }, {}, &track);
        EXPECT_NEAR(frame.scale, 2.35, 1e-12);
        EXPECT_NEAR(frame.windowMinX + half, c.centreX, 1e-9);
        EXPECT_NEAR(frame.windowMinY + half, c.centreY, 1e-9);
        expectInvariant(frame);
    }
    // While zooming in or out the camera aims at the target, whatever the cursor does.
    const InteractionTrack far = restingPointer(0.9, 0.9);
    for (double t : { 0.3, 0.59, 9.5 })
        EXPECT_EQ(frameAt(t, { zoom }, {}, &far), frameAt(t, { zoom })) << t;
    EXPECT_NE(frameAt(0.61, { zoom }, {}, &far), frameAt(0.61, { zoom }));
    // A block that does not follow ignores the pointer.
    ZoomBlock still = zoom;
    still.followCursor = false;
    EXPECT_EQ(frameAt(5, { still }, {}, &far), frameAt(5, { still }));
}

TEST(ZoomCamera, theSafeZoneSetsTheFreeBandWithinLimits)
{
    const ZoomBlock zoom = followingBlock();
    const double half = 0.5 / 2.35;
    const InteractionTrack track = restingPointer(0.75, 0.5);
    for (const auto& [safeZone, share] : std::initializer_list<std::pair<double, double>> {
             { 0.4, 0.3 }, { 0.1, 0.4 }, { 0.7, 0.28 }, { 0.9, 0.28 }, { 0.3, 0.35 } }) {
        const Frame frame = frameAt(5, { zoom }, {}, &track, {}, std::nullopt, safeZone);
        EXPECT_NEAR(frame.windowMinX + half, 0.75 - half + 2 * half * share, 1e-9) << safeZone;
    }
}

TEST(ZoomCamera, followsInTheCropWindowWithAPlateContext)
{
    const ZoomBlock zoom = followingBlock();
    const InteractionTrack track = restingPointer(0.9, 0.5);
    // A plate of the recording's own shape and no crop: the same as without a context.
    const ZoomLayout::PlateContext same { 1600, 900, {}, 16.0 / 9.0 };
    expectFramesNear(frameAt(5, { zoom }, {}, &track, {}, same), frameAt(5, { zoom }, {}, &track));
    EXPECT_NE(frameAt(5, { zoom }, {}, &track), frameAt(5, { zoom }));

    // 20 % cropped on the left: the crop window spans the plate's width, 80 % of its height.
    ZoomLayout::PlateContext cropped = same;
    cropped.contentTransform.cropLeft = 0.2;
    const double half = 0.5 / 2.35;
    const double band = half - 0.3 * 2 * half;
    const double cropCentreX = std::min((0.9 - 0.2) / 0.8 - band, 1 - half);
    const QPointF expected = ZoomLayout::plateFocusPoint(0.2 + cropCentreX * 0.8, 0.5, cropped);
    const Frame frame = frameAt(5, { zoom }, {}, &track, {}, cropped);
    EXPECT_NEAR(frame.windowMinX + half, std::min(expected.x(), 1 - half), 1e-9);
    EXPECT_NEAR(frame.windowMinY + half, expected.y(), 1e-9);
}

TEST(ZoomCamera, theViewfinderBlendsFromTheTargetToTheFollowedPointByLock)
{
    const ZoomBlock zoom = followingBlock();
    const InteractionTrack track = restingPointer(0.8, 0.5);
    const auto point = [&](double t, double scale, double lock, const ZoomBlock& z,
                           const std::optional<ZoomLayout::PlateContext>& plate = std::nullopt) {
        return ZoomLayout::followCapturePoint(t, z, track, {}, CursorEnhancement {}, 0.38, 0.4, plate, scale, lock);
    };
    const double half = 0.5 / 2.35;
    const double band = half - 0.3 * 2 * half;
    EXPECT_NEAR(point(5, 2.35, 1, zoom)->x(), 0.8 - band, 1e-9);
    EXPECT_NEAR(point(5, 2.35, 0, zoom)->x(), 0.5, 1e-9);
    EXPECT_NEAR(point(5, 2.35, 0.5, zoom)->x(), 0.5 + (0.8 - band - 0.5) / 2, 1e-9);
    EXPECT_FALSE(point(0, 2.35, 1, zoom)); // progress 0 at the start
    EXPECT_FALSE(point(10.1, 2.35, 1, zoom));
    ZoomBlock still = zoom;
    still.followCursor = false;
    EXPECT_FALSE(point(5, 2.35, 1, still));
    EXPECT_FALSE(ZoomLayout::followCapturePoint(
        5, zoom, InteractionTrack {}, {}, CursorEnhancement {}, 0.38, 0.4, std::nullopt, 2.35, 1));
    // With a plate context the answer stays in capture coordinates.
    ZoomLayout::PlateContext cropped { 1600, 900, {}, 16.0 / 9.0 };
    cropped.contentTransform.cropLeft = 0.2;
    const double cropX = (0.8 - 0.2) / 0.8 - band;
    EXPECT_NEAR(point(5, 2.35, 1, zoom, cropped)->x(), 0.2 + cropX * 0.8, 1e-9);
}

} // namespace
} // namespace velotrine
