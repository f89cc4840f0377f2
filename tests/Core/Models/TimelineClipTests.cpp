#include "Core/Models/TimelineClip.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

#define CLIP_ID R"("id":"C0FFEE00-1111-4222-8333-444455556666")"
#define SPAN R"("start":{"seconds":2},"duration":{"seconds":5})"
#define IDENTITY_POSE                                                                                                  \
    R"({"x":0.5,"y":0.5,"width":1,"height":1,"rotation":0,"opacity":1,"cornerRadius":0,"maskShape":"rounded",)"        \
    R"("cropLeft":0,"cropRight":0,"cropTop":0,"cropBottom":0})"
#define ALWAYS_WRITTEN                                                                                                 \
    R"("sourceIn":{"seconds":0},"speed":1,"volume":1,"isMuted":false,"transform":)" IDENTITY_POSE                      \
    R"(,"keyframes":[],"clipsToBounds":true)"

TEST(TimelineClip, roundTripsWithDefaultsAndConditionalKeys)
{
    test::expectRoundTrips<TimelineClip>({
        { "{" CLIP_ID R"(,"kind":"screenVideo","track":"screen",)" SPAN "}",
            "{" CLIP_ID R"(,"kind":"screenVideo","track":"screen","layerIndex":0,)" SPAN "," ALWAYS_WRITTEN "}" },
        // A single-lane track forces lane 0; a multi-lane one keeps its layer.
        { "{" CLIP_ID R"(,"kind":"cameraVideo","track":"camera","layerIndex":2,)" SPAN "}",
            "{" CLIP_ID R"(,"kind":"cameraVideo","track":"camera","layerIndex":0,)" SPAN "," ALWAYS_WRITTEN "}" },
        { "{" CLIP_ID R"(,"kind":"overlay","track":"overlays","layerIndex":2,)" SPAN "}",
            "{" CLIP_ID R"(,"kind":"overlay","track":"overlays","layerIndex":2,)" SPAN "," ALWAYS_WRITTEN "}" },
        // Flags are written only away from their defaults; a look of zeros is not written.
        { "{" CLIP_ID R"(,"kind":"music","track":"music",)" SPAN
          R"(,"changesPitch":true,"isReversed":false,"autoAnimate":true,"isMaskGroup":false,"look":{"brightness":0},"label":null})",
            "{" CLIP_ID R"(,"kind":"music","track":"music","layerIndex":0,)" SPAN "," ALWAYS_WRITTEN "}" },
        // A faint look is kept as stored, though drawing skips it.
        { "{" CLIP_ID R"(,"kind":"music","track":"music",)" SPAN R"(,"look":{"vignette":0.01,"brightness":0.003}})",
            "{" CLIP_ID R"(,"kind":"music","track":"music","layerIndex":0,)" SPAN "," ALWAYS_WRITTEN
            R"(,"look":{"brightness":0.003,"contrast":0,"saturation":0,"warmth":0,"vignette":0.01,"blur":0,"fisheye":0}})" },
        { "{" CLIP_ID
          R"(,"kind":"group","track":"overlays","layerIndex":-1,"mediaID":"00000000-0000-4000-8000-000000000001",)" SPAN
          R"(,"sourceIn":{"seconds":1},"sourceOut":{"seconds":0.5},"speed":0,"changesPitch":false,"isReversed":true,)"
          R"("volume":2,"isMuted":true,"label":"Intro","autoAnimate":false,"parentID":"00000000-0000-4000-8000-000000000002",)"
          R"("linkGroupID":"00000000-0000-4000-8000-000000000003","clipsToBounds":false,"isMaskGroup":true,)"
          R"("look":{"brightness":0.5},"keyframes":[{"id":"00000000-0000-4000-8000-000000000004","time":1,"transform":{}}]})",
            "{" CLIP_ID
            R"(,"kind":"group","track":"overlays","layerIndex":-1,"mediaID":"00000000-0000-4000-8000-000000000001",)" SPAN
            R"(,"sourceIn":{"seconds":1},"sourceOut":{"seconds":0.5},"speed":0,"changesPitch":false,"isReversed":true,)"
            R"("volume":2,"isMuted":true,"label":"Intro","transform":)" IDENTITY_POSE
            R"(,"look":{"brightness":0.5,"contrast":0,"saturation":0,"warmth":0,"vignette":0,"blur":0,"fisheye":0},)"
            R"("keyframes":[{"id":"00000000-0000-4000-8000-000000000004","time":1,"transform":)" IDENTITY_POSE
            R"(,"easing":"easeInOut","bezier":{"x1":0.42,"y1":0,"x2":0.58,"y2":1},"pace":1}],)"
            R"("autoAnimate":false,"parentID":"00000000-0000-4000-8000-000000000002",)"
            R"("linkGroupID":"00000000-0000-4000-8000-000000000003","clipsToBounds":false,"isMaskGroup":true})" },
        { R"({"track":"screen",)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo",)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo","track":"screen","start":{"seconds":2}})", nullptr },
        { R"({"kind":"screenVideo","track":"Screen",)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo","track":"screen","layerIndex":1.5,)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo","track":"camera","layerIndex":"2",)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo","track":"screen","label":7,)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo","track":"screen","transform":{"maskShape":"oval"},)" SPAN "}", nullptr },
        { R"({"kind":"screenVideo","track":"screen","keyframes":[{"transform":{}}],)" SPAN "}", nullptr },
        { R"({"kind":"shape","track":"overlays","shapeStyle":{"kind":"blob"},)" SPAN "}", nullptr },
    });
}

TEST(TimelineClip, minimalClipGainsExactlyTheAlwaysWrittenKeys)
{
    const TimelineClip clip = test::readRecord<TimelineClip>(
        R"({"kind":"screenVideo","track":"screen","start":{"seconds":0},"duration":{"seconds":4}})");
    EXPECT_FALSE(clip.id.isNull());
    EXPECT_TRUE(clip.changesPitch && clip.autoAnimate && clip.clipsToBounds);
    EXPECT_FALSE(clip.isReversed || clip.isMuted || clip.isMaskGroup);
    EXPECT_EQ(clip.transform, LayerTransform::identity);
    EXPECT_TRUE(clip.look.isIdentity());
    QStringList added = clip.toJson().keys();
    for (const char* stored : { "kind", "track", "start", "duration" })
        added.removeOne(QString::fromUtf8(stored));
    const QStringList expected { "clipsToBounds", "id", "isMuted", "keyframes", "layerIndex", "sourceIn", "speed",
        "transform", "volume" };
    EXPECT_EQ(added, expected);
}

TEST(TimelineClip, sourceSecondsClampsReversesAndFloorsTheSpeed)
{
    TimelineClip clip;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(4);
    clip.sourceIn = MediaTime(2);
    clip.speed = 2;
    EXPECT_DOUBLE_EQ(clip.sourceSeconds(11), 4);
    EXPECT_DOUBLE_EQ(clip.sourceSeconds(9), 2);
    EXPECT_DOUBLE_EQ(clip.sourceSeconds(20), 10);
    clip.isReversed = true;
    EXPECT_DOUBLE_EQ(clip.sourceSeconds(11), 8);
    clip.isReversed = false;
    clip.speed = 0;
    EXPECT_DOUBLE_EQ(clip.sourceSeconds(12), 2.1);
    clip.duration = MediaTime(-1);
    EXPECT_DOUBLE_EQ(clip.sourceSeconds(12), 2 - 0.05);
    clip.kind = ClipKind::freezeFrame;
    for (double t : { 0.0, 11.0, 100.0 })
        EXPECT_DOUBLE_EQ(clip.sourceSeconds(t), 2);
}

TEST(TimelineClip, resizeFrameKeepsTheAreaFitsTheCanvasAndLocksTheAspect)
{
    struct Case {
        double width, height, pixelAspect, canvasAspect, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { 0.5, 0.5, 16.0 / 9.0, 16.0 / 9.0, 0.5, 0.5 }, { 0.5, 0.5, 1, 16.0 / 9.0, 0.375, 2.0 / 3.0 },
        { 0.8, 0.8, 4, 1, 1, 0.25 },
        { 0.01, 0.01, 100, 1, 0.5, 0.08 }, // a thin side sets no fit bound and is clamped up
    };
    for (const Case& c : cases) {
        LayerTransform t;
        t.x = 0.3;
        t.width = c.width;
        t.height = c.height;
        TimelineClip::resizeFrame(t, c.pixelAspect, c.canvasAspect);
        EXPECT_NEAR(t.width, c.expectedWidth, 1e-9) << c.pixelAspect;
        EXPECT_NEAR(t.height, c.expectedHeight, 1e-9) << c.pixelAspect;
        EXPECT_TRUE(t.aspectLocked);
        EXPECT_EQ(t.x, 0.3);
    }
}

TEST(TimelineClip, mainPictureAndOverlayPredicatesFollowTrackLayerAndKind)
{
    struct Case {
        ClipKind kind;
        TrackKind track;
        std::int64_t layer;
        bool primary, extra, canPlaceExtra, overlayVideo;
    };
    const Case cases[] = {
        { ClipKind::screenVideo, TrackKind::screen, 0, true, false, false, false },
        { ClipKind::screenVideo, TrackKind::screen, 1, false, true, true, true },
        { ClipKind::group, TrackKind::screen, 0, false, false, false, false },
        { ClipKind::image, TrackKind::screen, 2, false, true, true, false },
        { ClipKind::broll, TrackKind::broll, 0, false, false, true, true },
        { ClipKind::overlay, TrackKind::overlays, 0, false, false, true, false },
        { ClipKind::freezeFrame, TrackKind::overlays, 0, false, false, true, true },
        { ClipKind::screenVideo, TrackKind::camera, 0, false, false, false, false },
        { ClipKind::cameraVideo, TrackKind::broll, 0, false, false, true, false },
        { ClipKind::caption, TrackKind::captions, 0, false, false, false, false },
    };
    for (const Case& c : cases) {
        TimelineClip clip;
        clip.kind = c.kind;
        clip.track = c.track;
        clip.layerIndex = c.layer;
        SCOPED_TRACE(enumName(c.kind).toStdString() + " on " + enumName(c.track).toStdString());
        EXPECT_EQ(clip.isPrimaryMainPicture(), c.primary);
        EXPECT_EQ(clip.isExtraMainView(), c.extra);
        EXPECT_EQ(clip.canPlaceAsExtraMainView(), c.canPlaceExtra);
        EXPECT_EQ(clip.isPictureOverlayVideo(), c.overlayVideo);
    }
}

TEST(TimelineClip, contentCropCountsTheBaseAndEveryKeyframe)
{
    TimelineClip clip;
    EXPECT_FALSE(clip.hasContentCropAnywhere());
    LayerKeyframe keyframe;
    keyframe.transform.cropTop = 0.0011;
    clip.keyframes.append(LayerKeyframe {});
    EXPECT_FALSE(clip.hasContentCropAnywhere());
    clip.keyframes.append(keyframe);
    EXPECT_TRUE(clip.hasContentCropAnywhere());
    clip.keyframes.clear();
    clip.transform.cropLeft = 0.0005;
    clip.transform.cropRight = 0.0005;
    EXPECT_FALSE(clip.hasContentCropAnywhere());
}

} // namespace
} // namespace velotrine

#undef IDENTITY_POSE
