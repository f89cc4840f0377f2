#include "Core/Timeline/CanvasScreenPlateGeometry.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineClip plateClip(const LayerTransform& transform)
{
    TimelineClip clip;
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(5);
    clip.transform = transform;
    return clip;
}

LayerKeyframe keyAt(double time, const LayerTransform& transform)
{
    LayerKeyframe key;
    key.time = time;
    key.transform = transform;
    key.easing = ZoomEasing::linear;
    return key;
}

LayerTransform frameOf(double x, double y, double w, double h)
{
    LayerTransform t = LayerTransform::identity;
    t.x = x;
    t.y = y;
    t.width = w;
    t.height = h;
    return t;
}

CanvasPresentationLayout::Result layoutWith(double cropLeft, double cropTop, double visibleW, double visibleH)
{
    CanvasPresentationLayout::Result layout;
    layout.screenRect = QRectF(0, 0, 100, 100);
    layout.cropLeft = cropLeft;
    layout.cropTop = cropTop;
    layout.visibleW = visibleW;
    layout.visibleH = visibleH;
    return layout;
}

TEST(CanvasScreenPlateGeometry, plateFrame_snapsANearlyFullFrameAndKeepsItUnderUnframedKeyframes)
{
    const TimelineClip nearlyFull = plateClip(frameOf(0.505, 0.495, 0.99, 1.01));
    const LayerTransform pose = CanvasScreenPlate::plateFrameTransform(nearlyFull, 12);
    EXPECT_EQ((std::array { pose.x, pose.y, pose.width, pose.height }), (std::array { 0.5, 0.5, 1.0, 1.0 }));

    // Keyframes that keep the full frame animate the rest; the clip's own frame stays.
    TimelineClip framed = plateClip(frameOf(0.3, 0.4, 0.5, 0.6));
    LayerTransform turned = LayerTransform::identity;
    turned.rotation = 40;
    framed.keyframes = { keyAt(0, LayerTransform::identity), keyAt(2, turned) };
    const LayerTransform held = CanvasScreenPlate::plateFrameTransform(framed, 11);
    EXPECT_EQ((std::array { held.x, held.y, held.width, held.height }), (std::array { 0.3, 0.4, 0.5, 0.6 }));
    EXPECT_NEAR(held.rotation, 20, 1e-9);

    // One keyframe that moves the frame: the keyframed frame wins.
    framed.keyframes = { keyAt(0, frameOf(0.2, 0.5, 0.4, 0.4)), keyAt(2, turned) };
    const LayerTransform moving = CanvasScreenPlate::plateFrameTransform(framed, 11);
    EXPECT_NEAR(moving.x, 0.35, 1e-9);
    EXPECT_NEAR(moving.width, 0.7, 1e-9);
}

TEST(CanvasScreenPlateGeometry, mergedCrop_takesTheLargerOfPoseAndLayoutOnEachSide)
{
    LayerTransform t = LayerTransform::identity;
    t.cropLeft = 0.05;
    t.cropRight = 0.3;
    t.cropTop = 0.6; // sanitised to 0.48
    const LayerTransform merged = CanvasScreenPlate::mergedContentTransform(t, layoutWith(0.1, 0.2, 0.8, 0.7));
    EXPECT_DOUBLE_EQ(merged.cropLeft, 0.1);
    EXPECT_DOUBLE_EQ(merged.cropRight, 0.3);
    EXPECT_DOUBLE_EQ(merged.cropTop, 0.48);
    EXPECT_NEAR(merged.cropBottom, 0.1, 1e-12);
}

TEST(CanvasScreenPlateGeometry, contentBounds_coverTheCroppedMediaInThePlate)
{
    // A quarter cropped off the left of 16:9 media leaves 4:3, which covers a 200 x 200 plate
    // (the identity's fit) and reaches a sixth of the plate past either side.
    const auto layout = layoutWith(0.25, 0, 0.75, 1);
    const ZoomLayout::ContentBounds bounds = CanvasScreenPlate::zoomContentBounds(
        nullptr, 0, layout, QSizeF(200, 200), 16.0 / 9.0, std::nullopt, std::nullopt, nullptr);
    EXPECT_NEAR(bounds.minX, -1.0 / 6, 1e-9);
    EXPECT_NEAR(bounds.maxX, 7.0 / 6, 1e-9);
    EXPECT_NEAR(bounds.minY, 0, 1e-9);
    EXPECT_NEAR(bounds.maxY, 1, 1e-9);

    LayerTransform fitted = LayerTransform::identity;
    fitted.contentFit = LayerTransform::ContentFit::fit;
    TimelineClip clip = plateClip(fitted);
    const ZoomLayout::ContentBounds letterboxed = CanvasScreenPlate::zoomContentBounds(
        &clip, 12, layoutWith(0, 0, 1, 1), QSizeF(200, 200), 16.0 / 9.0, std::nullopt, std::nullopt, nullptr);
    EXPECT_NEAR(letterboxed.minX, 0, 1e-9);
    EXPECT_NEAR(letterboxed.minY, 43.75 / 200, 1e-9);
    EXPECT_NEAR(letterboxed.maxY, 156.25 / 200, 1e-9);

    const ZoomLayout::PlateContext context = CanvasScreenPlate::zoomPlateContext(
        nullptr, 0, layout, QSizeF(0.5, 200), 0.01, std::nullopt, std::nullopt, nullptr);
    EXPECT_DOUBLE_EQ(context.plateWidth, 1);
    EXPECT_DOUBLE_EQ(context.mediaAspect, 0.05);
    EXPECT_DOUBLE_EQ(context.contentTransform.cropLeft, 0.25);
}

TEST(CanvasScreenPlateGeometry, contentTransform_placesAFullFrameClipOnTheScaledScreenRect)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.screenScale = 0.4; // counts as 0.5
    const TimelineClip clip = plateClip(LayerTransform::identity);
    const auto layout = layoutWith(0, 0, 1, 1);
    const LayerTransform t = CanvasScreenPlate::zoomContentTransform(
        &clip, 12, layout, QRectF(100, 100, 800, 400), QSizeF(1000, 600), &canvas);
    EXPECT_NEAR(t.x, 0.5, 1e-9);
    EXPECT_NEAR(t.y, 0.5, 1e-9);
    EXPECT_NEAR(t.width, 0.4, 1e-9);
    EXPECT_NEAR(t.height, 200.0 / 600, 1e-9);

    // Without the canvas the sampled pose is used as it is.
    const LayerTransform plain
        = CanvasScreenPlate::zoomContentTransform(&clip, 12, layout, std::nullopt, QSizeF(1000, 600), &canvas);
    EXPECT_DOUBLE_EQ(plain.width, LayerTransform::identity.width);
}

TEST(CanvasScreenPlateGeometry, shadow_onlyOnAShownPolishedPlateThatClipsOrIsUnzoomed_withItsPad)
{
    // The layout's shadow on a 400 x 200 screen rect, scaled to the plate per axis.
    CanvasPresentationLayout::Result layout;
    layout.screenRect = QRectF(0, 0, 400, 200);
    layout.shadowRadius = 20;
    layout.shadowY = 10;
    struct Case {
        const char* name;
        bool polished;
        double opacity;
        double zoom;
        bool clips;
        bool footage;
        QSizeF plate;
        bool present;
        double radius;
        double offset;
        double pad;
    };
    const Case cases[] = {
        { "unzoomed", true, 0.3, 1.0, false, true, QSizeF(400, 200), true, 20, 10, 33 },
        { "zoomed without clipping", true, 0.3, 1.5, false, true, QSizeF(400, 200), false, 0, 0, 0 },
        { "zoomed and clipping", true, 0.3, 1.5, true, true, QSizeF(400, 200), true, 20, 10, 33 },
        { "a zoom of 1.001 counts as none", true, 0.3, 1.001, false, true, QSizeF(400, 200), true, 20, 10, 33 },
        { "opacity 0.01", true, 0.01, 1.0, true, true, QSizeF(400, 200), false, 0, 0, 0 },
        { "unpolished", false, 0.3, 1.0, true, true, QSizeF(400, 200), false, 0, 0, 0 },
        { "footage hidden", true, 0.3, 1.0, true, false, QSizeF(400, 200), false, 0, 0, 0 },
        // Half as wide, twice as tall: the radius follows the width, the offset the height,
        // and the pad the larger of 1.35 x radius and the offset.
        { "stretched plate", true, 0.3, 1.0, true, true, QSizeF(200, 400), true, 10, 20, 26 },
    };
    for (const Case& c : cases) {
        CanvasSettings canvas = CanvasSettings::polishedDefault();
        canvas.isPolished = c.polished;
        canvas.shadowOpacity = c.opacity;
        const CanvasScreenPlate::PlateShadow shadow
            = CanvasScreenPlate::plateShadow(canvas, layout, c.plate, c.zoom, c.clips, c.footage);
        EXPECT_EQ(shadow.present, c.present) << c.name;
        EXPECT_DOUBLE_EQ(shadow.radius, c.radius) << c.name;
        EXPECT_DOUBLE_EQ(shadow.offsetY, c.offset) << c.name;
        EXPECT_DOUBLE_EQ(shadow.pad, c.pad) << c.name;
    }
}

} // namespace
} // namespace velotrine
