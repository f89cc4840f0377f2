#include "Features/Editor/Preview/Chrome/CanvasCameraOutline.h"

#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Layers/ExportCameraOverlayPainter.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Shape = WebcamLayout::Shape;

struct CameraFixture {
    VelotrineProject project;
    CameraPiPFields fields;

    explicit CameraFixture(QSizeF canvas = QSizeF(960, 540))
    {
        fields.clip = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 10);
        fields.clip.transform = project.webcam.transform(canvas.width() / canvas.height());
        fields.canvasSize = canvas;
        fields.time = 1;
        fields.switches.isSelected = true;
        fields.switches.isInteractive = true;
        fields.switches.selectInteractive = true;
        fields.project = &project;
    }
};

// The outline lies on the bubble at rest, whatever its zoom sync or entrance does to the picture.
TEST(CanvasCameraOutline, theOutlineFramesTheBubbleAtRestWithTheRadiusOfItsShape)
{
    struct Case {
        const char* name;
        Shape shape;
        double cornerRadius;
        double radius; // at a canvas 540 high; -1: half the shorter side
    };
    const Case cases[] = {
        { "rounded, radius 2 taken as 4, at half the height", Shape::rounded, 2, 2 },
        { "rounded 18", Shape::rounded, 18, 9 },
        { "circle", Shape::circle, 18, -1 },
        { "rectangle", Shape::rectangle, 18, 0 },
        { "portrait", Shape::portrait, 18, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraFixture f;
        f.project.webcam.shape = c.shape;
        f.project.webcam.cornerRadius = c.cornerRadius;
        f.project.webcam.syncWithZoom = true;
        f.project.webcam.zoomedSizeFactor = 0.1;
        const std::optional<CanvasCameraOutline> outline = CanvasCameraOutline::make(f.fields);
        ASSERT_TRUE(outline);
        const QRectF rest = ExportFrameRenderer::webcamBubbleRect(
            f.project.webcam, f.fields.clip.transform, WebcamLayout::MotionSample {}, f.fields.canvasSize);
        EXPECT_EQ(outline->rect, rest);
        EXPECT_NEAR(outline->cornerRadius, c.radius >= 0 ? c.radius : std::min(rest.width(), rest.height()) / 2, 1e-9);
    }
}

TEST(CanvasCameraOutline, aTallRoundedPoseStaysSquareAndOnlyASelectedMovableBubbleIsOutlined)
{
    CameraFixture f;
    f.fields.clip.transform.width = 0.2;
    f.fields.clip.transform.height = 0.6;
    const std::optional<CanvasCameraOutline> tall = CanvasCameraOutline::make(f.fields);
    ASSERT_TRUE(tall);
    EXPECT_DOUBLE_EQ(tall->rect.width(), tall->rect.height());

    CameraFixture unselected;
    unselected.fields.switches.isSelected = false;
    EXPECT_FALSE(CanvasCameraOutline::make(unselected.fields));
    CameraFixture locked;
    locked.fields.switches.isInteractive = false;
    locked.fields.switches.selectInteractive = false;
    EXPECT_FALSE(CanvasCameraOutline::make(locked.fields));
}

} // namespace
} // namespace velotrine::test
