#include "Render/Frame/ExportFrameGeometry.h"

#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace ExportFrameRenderer;
using test::exportClip;

ExportRenderSnapshot snapshotOf(const VelotrineProject& project, QSizeF size = { 1920, 1080 })
{
    return ExportRenderSnapshot::make(project, "/tmp/none.zephyrcut", size, 1,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::high, 30);
}

TEST(ExportFrameGeometry, aScreenClipIsActiveOnlyInsideItsGroup)
{
    VelotrineProject project;
    TimelineClip group = exportClip(ClipKind::group, TrackKind::screen, 0, 2);
    TimelineClip member = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 5);
    member.parentID = group.id;
    project.timeline.clips = { group, member };
    const ExportRenderSnapshot snapshot = snapshotOf(project);
    ASSERT_EQ(snapshot.screenClips.size(), 1);
    ASSERT_TRUE(activeScreenClip(1, snapshot));
    EXPECT_EQ(activeScreenClip(1, snapshot)->id, member.id);
    EXPECT_FALSE(activeScreenClip(3, snapshot));
    EXPECT_FALSE(activeScreenClip(1, snapshotOf(VelotrineProject {})));
}

TEST(ExportFrameGeometry, plateRectFollowsScreenScaleAndPose)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.padding = 0;
    canvas.fitMode = CanvasSettings::FitMode::fill;
    const QSizeF size(1000, 500);
    const auto plateFor = [&](double screenScale, bool polished) {
        canvas.screenScale = screenScale;
        canvas.isPolished = polished;
        const CanvasPresentationLayout::Result layout = presentationLayout(canvas, size, QSizeF(1600, 900));
        return plateRect(std::nullopt, 0, size, layout, canvas);
    };
    EXPECT_EQ(plateFor(0.2, true), QRectF(250, 125, 500, 250));
    EXPECT_EQ(plateFor(0.9995, true), QRectF(0, 0, 1000, 500));
    EXPECT_EQ(plateFor(0.2, false), QRectF(0, 0, 1000, 500));

    // A full-canvas clip keeps the scaled screen rect even when its keyframes move it a little;
    // a posed clip gets its own frame.
    canvas.screenScale = 0.5;
    canvas.isPolished = true;
    const CanvasPresentationLayout::Result layout = presentationLayout(canvas, size, QSizeF(1600, 900));
    TimelineClip clip = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 4);
    LayerKeyframe a;
    a.time = 0;
    LayerKeyframe b;
    b.time = 4;
    b.transform.x = 0.51;
    clip.keyframes = { a, b };
    EXPECT_EQ(plateRect(clip, 4, size, layout, canvas), QRectF(250, 125, 500, 250));
    clip.keyframes.clear();
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    clip.transform.x = 0.25;
    EXPECT_EQ(plateRect(clip, 1, size, layout, canvas), QRectF(0, 125, 500, 250));
}

TEST(ExportFrameGeometry, zoomFrameFallsBackToTheNominalCanvas)
{
    VelotrineProject project;
    project.canvas.width = 640;
    project.canvas.height = 360;
    project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10) };
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 10 } };
    zoom.strength = 1 / 1.35;
    zoom.targetX = 1;
    zoom.targetY = 1;
    project.timeline.zooms = { zoom };
    const ZoomLayout::Frame sized = composedZoomFrame(5, snapshotOf(project, QSizeF(640, 360)));
    const ZoomLayout::Frame unsized = composedZoomFrame(5, snapshotOf(project, QSizeF(0, 0)));
    EXPECT_NEAR(sized.scale, 2, 1e-6);
    EXPECT_EQ(sized, unsized);
    // The window stays on the content: the bottom-right target pins it to the corner.
    EXPECT_NEAR(sized.windowMinX + 1 / sized.scale, 1, 1e-6);
    EXPECT_NEAR(sized.windowMinY + 1 / sized.scale, 1, 1e-6);
}

} // namespace
} // namespace velotrine
