#include "Core/Media/FreezeFrameDisplay.h"

#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(FreezeFrameDisplay, mirrorRulesOfCameraAndScreenClips)
{
    VelotrineProject mirrorOn;
    mirrorOn.webcam.mirror = true;
    VelotrineProject mirrorOff;
    mirrorOff.webcam.mirror = false;
    struct Case {
        TrackKind track;
        ClipKind kind;
        bool flipped;
        const VelotrineProject* project;
        bool expected;
    };
    const Case cases[] = {
        { TrackKind::camera, ClipKind::cameraVideo, true, &mirrorOff, true },
        { TrackKind::camera, ClipKind::cameraVideo, false, &mirrorOff, false },
        { TrackKind::camera, ClipKind::cameraVideo, false, &mirrorOn, true },
        { TrackKind::camera, ClipKind::cameraVideo, true, &mirrorOn, true },
        { TrackKind::overlays, ClipKind::cameraVideo, false, nullptr, true },
        { TrackKind::screen, ClipKind::screenVideo, false, &mirrorOn, false },
        { TrackKind::screen, ClipKind::screenVideo, true, &mirrorOff, true },
    };
    for (const Case& c : cases) {
        TimelineClip clip;
        clip.track = c.track;
        clip.kind = c.kind;
        clip.transform.flipHorizontal = c.flipped;
        EXPECT_EQ(FreezeFrameDisplay::mirrorHorizontal(clip, 1.0, c.project), c.expected)
            << int(c.track) << " flipped " << c.flipped;
    }
    TimelineClip screen;
    EXPECT_FALSE(FreezeFrameDisplay::mirrorsCameraClip(screen, nullptr));
}

TEST(FreezeFrameDisplay, theFlipIsSampledAtTheClipLocalTime)
{
    TimelineClip clip;
    clip.track = TrackKind::screen;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(4);
    clip.autoAnimate = false;
    LayerKeyframe plain;
    plain.time = 0;
    plain.transform = LayerTransform::identity;
    LayerKeyframe flipped = plain;
    flipped.time = 2;
    flipped.transform.flipHorizontal = true;
    clip.keyframes = { plain, flipped };
    EXPECT_FALSE(FreezeFrameDisplay::mirrorHorizontal(clip, 11.0, nullptr));
    EXPECT_TRUE(FreezeFrameDisplay::mirrorHorizontal(clip, 12.5, nullptr));
}

} // namespace
} // namespace velotrine
