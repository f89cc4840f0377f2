#include "Render/Frame/FrameRenderer.h"

#include "../../../bench/BenchFrames.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using namespace velotrine::bench;

// The editor's canvas turns the zoom camera's motion blur off while its live camera plays:
// the plate is then drawn exactly as under a camera without blur, on either render path and
// with the editor's own stack; a request that does not ask (the export's) keeps the blur.
TEST(FrameRendererZoomBlur, aSuppressedMotionBlurDrawsThePlateSharpAndOnlyWhenAsked)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    writeLayeredPictures(package.path());
    ZoomLayout::Frame camera;
    camera.scale = 2;
    camera.windowMinX = 0.25;
    camera.windowMinY = 0.25;
    camera.motionBlur = 6;
    struct Case {
        const char* name;
        FramePath path;
        bool editorStack;
    };
    const Case cases[] = {
        { "any path", FramePath::any, false },
        { "general path", FramePath::general, false },
        { "editor stack", FramePath::any, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFrameRenderer::clearFrameCaches();
        const auto frameWith = [&](double blur, bool suppress) {
            FrameRequest request;
            request.snapshot = std::make_shared<const ExportRenderSnapshot>(layeredSnapshot(package.path(), true));
            request.renderSize = QSize(480, 270);
            request.compositionSeconds = 1;
            request.sourceFrames = { { 1, screenPicture(kLayeredSize), 1.0 } };
            request.path = c.path;
            if (c.editorStack) {
                FrameLayer plate;
                plate.kind = FrameLayerKind::screenPlate;
                plate.clipID = request.snapshot->screenClips.value(0).id;
                plate.seconds = 1;
                request.layers = QList<FrameLayer> { plate };
            }
            ZoomLayout::Frame zoom = camera;
            zoom.motionBlur = blur;
            request.camera = zoom;
            request.suppressZoomMotionBlur = suppress;
            return FrameRenderer::render(request);
        };
        const QImage sharp = frameWith(0, false);
        const QImage blurred = frameWith(camera.motionBlur, false);
        const QImage suppressed = frameWith(camera.motionBlur, true);
        EXPECT_GT(largestChannelDifference(blurred, sharp), 8) << "the blur shows when not suppressed";
        EXPECT_EQ(largestChannelDifference(suppressed, sharp), 0);
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine::test
