#include "Render/Frame/FrameRenderer.h"

#include "../../../bench/BenchFrames.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/FrameUnderlay.h"
#include "Render/Frame/PlateAndPictureLayers.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using namespace velotrine::bench;

// The screen picture as a decoder hands it out: marked opaque (a source without alpha), or
// the same pixels without the mark, or marked and then painted on, or with alpha.
enum class ScreenPicture { markedOpaque, unmarked, paintedAfterMarking, withAlpha };

struct CoverCase {
    const char* name;
    QSize renderSize = QSize(960, 540);
    QMargins bleed;
    std::optional<double> frameRadius;
    double plateRadius = 16;
    double padding = 48;
    bool zooming = false;
    double opacity = 1;
    ScreenPicture picture = ScreenPicture::markedOpaque;
    bool pictureUnder = false;
    bool stacked = true;
    bool leavesOut = true; // whether a copy from memory leaves out what the plate covers
};

QImage screenFrame(const CoverCase& c)
{
    QImage image = screenPicture(kLayeredSize);
    if (c.picture != ScreenPicture::unmarked && c.picture != ScreenPicture::withAlpha)
        OpaquePictures::mark(image);
    if (c.picture == ScreenPicture::paintedAfterMarking || c.picture == ScreenPicture::withAlpha) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(700, 400, 300, 200), QColor(0, 90, 200, 120));
    }
    return image;
}

// A frame kept from memory, whose underlay copy leaves out what an opaque plate at the bottom
// covers, equals the same frame drawn from empty caches. Each destination starts magenta, so a
// pixel left out that the plate does not paint opaque shows. At rest, under a moving zoom,
// with large and no rounded corners, in a band under a rounded canvas frame, at twice the
// pixels, on the plain frame without a stack; and where nothing may be left out: a fading
// plate, a picture with alpha, a picture under the plate. Only a picture its maker marked
// opaque is trusted: the same pixels unmarked, or painted on after the mark, are not scanned
// but drawn under a whole copy.
TEST(PlateCoveredUnderlay, aFrameLeavingOutWhatThePlateCoversEqualsItsWholeDrawing)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    writeLayeredPictures(package.path());
    const CoverCase cases[] = {
        { .name = "at rest" },
        { .name = "zoom moving", .zooming = true },
        { .name = "large corners", .plateRadius = 120 },
        { .name = "square corners between pixels", .renderSize = QSize(957, 539), .plateRadius = 0, .padding = 13.3 },
        { .name = "band and rounded frame", .bleed = QMargins(20, 10, 30, 10), .frameRadius = 40.0 },
        { .name = "plate filling a rounded frame",
            .bleed = QMargins(20, 10, 30, 10),
            .frameRadius = 150.0,
            .plateRadius = 0,
            .padding = 0 },
        { .name = "twice the pixels",
            .renderSize = QSize(1920, 1080),
            .bleed = QMargins(40, 20, 60, 20),
            .frameRadius = 12.0,
            .zooming = true },
        { .name = "plain frame in a band", .bleed = QMargins(20, 10, 30, 10), .stacked = false },
        { .name = "plate fading", .opacity = 0.7, .leavesOut = false },
        { .name = "picture with alpha", .picture = ScreenPicture::withAlpha, .leavesOut = false },
        { .name = "opaque picture not marked", .picture = ScreenPicture::unmarked, .leavesOut = false },
        { .name = "picture painted after its mark", .picture = ScreenPicture::paintedAfterMarking, .leavesOut = false },
        { .name = "picture under the plate", .pictureUnder = true, .leavesOut = false },
    };
    const QList<double> times { 1.0, 1.25, 1.5 };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage screen = screenFrame(c);
        const auto frameAt = [&](int step) {
            VelotrineProject project = layeredProject(true);
            project.canvas.cornerRadius = c.plateRadius;
            project.canvas.padding = c.padding;
            if (c.plateRadius == 0)
                project.timeline.clips[0].transform.maskShape = LayerTransform::MaskShape::rectangle;
            project.timeline.clips[0].transform.opacity = c.opacity;
            const ExportRenderSnapshot snapshot
                = ExportRenderSnapshot::make(project, package.path(), QSizeF(kLayeredSize), 1,
                    VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
            FrameRequest request;
            request.snapshot = std::make_shared<const ExportRenderSnapshot>(snapshot);
            request.compositionSeconds = times[step];
            request.sourceFrames = { { 1, screen, times[step] } };
            request.renderSize = c.renderSize;
            request.bleed = c.bleed;
            request.canvasFrameCornerRadius = c.frameRadius;
            if (c.frameRadius)
                request.backgroundLook = GradientLook::onScreen;
            if (c.zooming) {
                ZoomLayout::Frame zoom;
                zoom.scale = 1.3 + 0.2 * step;
                zoom.windowMinX = 0.05 * step;
                zoom.windowMinY = 0.04 * step;
                request.camera = zoom;
            }
            const QSize destination(c.renderSize.width() + c.bleed.left() + c.bleed.right(),
                c.renderSize.height() + c.bleed.top() + c.bleed.bottom());
            request.allocateDestination = [destination] {
                QImage image(destination, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(255, 0, 255));
                return image;
            };
            if (c.stacked)
                request.layers = test::plateAndPictureLayers(snapshot, times[step], c.pictureUnder);
            return FrameRenderer::render(request);
        };
        QList<QImage> whole;
        for (int step = 0; step < times.size(); ++step) {
            ExportFrameRenderer::clearFrameCaches();
            whole.append(frameAt(step));
        }
        ExportFrameRenderer::clearFrameCaches();
        const std::size_t leftOutBefore = ExportFrameRenderer::underlayCopiesLeavingOut();
        for (int pass = 0; pass < 3; ++pass) { // drawn, kept, then copied from memory
            for (int step = 0; step < times.size(); ++step) {
                SCOPED_TRACE(step);
                EXPECT_EQ(largestChannelDifference(frameAt(step), whole[step]), 0) << "pass " << pass;
            }
        }
        EXPECT_EQ(ExportFrameRenderer::underlayCopiesLeavingOut() > leftOutBefore, c.leavesOut);
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine::test
