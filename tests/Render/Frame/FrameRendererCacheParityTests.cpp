#include "Render/Frame/FrameRenderer.h"

#include "../../../bench/BenchFrames.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Utilities/VelotrineError.h"
#include "Render/Frame/ExportFrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine::test {
namespace {

using namespace velotrine::bench;

// The benchmark's layered frame of pictures written into `package`, at `seconds`.
FrameRequest layeredRequestAt(const QString& package, double seconds)
{
    writeLayeredPictures(package);
    FrameRequest request;
    request.snapshot = std::make_shared<const ExportRenderSnapshot>(layeredSnapshot(package, true));
    request.renderSize = kLayeredSize;
    request.compositionSeconds = seconds;
    const QImage camera = testPatternFrame(QSize(1280, 720), 3).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    request.sourceFrames = { { 1, screenPicture(kLayeredSize), seconds }, { kLayeredCameraTrack, camera, seconds } };
    return request;
}

// The layered frame of the renderer's benchmark (polished plate under a zoom, five pictures,
// two texts, a webcam bubble and key chips) at 1080p: what the caches keep from earlier frames
// (pictures at the size drawn, shadows, masks, the underlay, fitted texts) draws every frame
// exactly as a first drawing with every cache empty, and a frame drawn again reads no
// picture file.
TEST(FrameRendererCaches, theLayeredFrameFromItsCachesEqualsItsFirstDrawing)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    writeLayeredPictures(package.path());
    FrameRequest request;
    request.snapshot = std::make_shared<const ExportRenderSnapshot>(layeredSnapshot(package.path(), true));
    request.renderSize = kLayeredSize;
    const QImage camera = testPatternFrame(QSize(1280, 720), 3).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QList<double> times { 1.0, 1.5, 2.25 };
    const auto frameAt = [&](double seconds) {
        request.compositionSeconds = seconds;
        request.sourceFrames = { { 1, screenPicture(kLayeredSize), 1.0 }, { kLayeredCameraTrack, camera, 1.0 } };
        return FrameRenderer::render(request);
    };
    QList<QImage> cold;
    for (const double seconds : times) {
        ExportFrameRenderer::clearFrameCaches();
        cold.append(frameAt(seconds));
    }
    ASSERT_EQ(cold[0].size(), kLayeredSize);
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < times.size(); ++i) {
            SCOPED_TRACE(times[i]);
            const std::size_t misses = ExportFrameRenderer::imageOverlayCache().misses();
            EXPECT_EQ(largestChannelDifference(frameAt(times[i]), cold[i]), 0);
            if (pass > 0) {
                EXPECT_EQ(ExportFrameRenderer::imageOverlayCache().misses(), misses) << "a picture was read again";
            }
        }
    }
    ExportFrameRenderer::clearFrameCaches();
}

// The editor's canvas draws its frame on one thread of the pool: the same picture as a drawing
// on the calling thread, and a failure there still reaches the caller.
TEST(FrameRendererCaches, aFrameDrawnOnOnePoolThreadEqualsItsDrawingHereAndFailsAsIt)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    FrameRequest request = layeredRequestAt(package.path(), 1.5);
    request.canvasFrameCornerRadius = 4.0;
    request.backgroundLook = GradientLook::onScreen;
    const QImage here = FrameRenderer::render(request);
    request.drawOnOnePoolThread = true;
    const QImage pooled = FrameRenderer::render(request);
    ASSERT_EQ(pooled.size(), kLayeredSize);
    EXPECT_EQ(largestChannelDifference(pooled, here), 0);

    QImage destination = pooled;
    request.snapshot.reset();
    EXPECT_THROW(FrameRenderer::renderInto(request, destination), VelotrineError);
    ExportFrameRenderer::clearFrameCaches();
}

// A frame drawn under an export's caches keeps its pictures there, also when its drawing moves
// to a thread of the pool, and leaves the shared caches of the editor's canvas untouched.
TEST(FrameRendererCaches, aFrameDrawnUnderAnExportsCachesKeepsItsPicturesThereOnEitherThread)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    FrameRequest request = layeredRequestAt(package.path(), 1.5);
    ExportFrameRenderer::clearFrameCaches();
    const QImage shared = FrameRenderer::render(request);
    for (const bool onOnePoolThread : { false, true }) {
        SCOPED_TRACE(onOnePoolThread);
        ExportFrameRenderer::clearFrameCaches();
        request.drawOnOnePoolThread = onOnePoolThread;
        ExportFrameRenderer::FrameCacheSet exportCaches(ExportMemoryBudget::frameCacheBytes(kLayeredSize));
        QImage drawn;
        {
            const ExportFrameRenderer::FrameCacheScope scope(&exportCaches);
            drawn = FrameRenderer::render(request);
        }
        EXPECT_EQ(largestChannelDifference(drawn, shared), 0);
        EXPECT_GT(exportCaches.imageOverlay.count(), 0u);
        EXPECT_EQ(ExportFrameRenderer::imageOverlayCache().count(), 0u) << "nothing in the editor's caches";
    }
    ExportFrameRenderer::clearFrameCaches();
}

// The webcam bubble is kept as drawn for the next frame that shows the same camera frame in the
// same place: a bubble that differs in anything it is drawn from draws anew, exactly as a first
// drawing with empty caches, once the unedited one has been kept.
TEST(FrameRendererCaches, aKeptWebcamBubbleIsOnlyUsedForTheSameBubble)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    FrameRequest request = layeredRequestAt(package.path(), 1.5);
    request.renderSize = QSize(960, 540);
    const ExportRenderSnapshot layered = *request.snapshot;
    const QImage otherCamera
        = testPatternFrame(QSize(1280, 720), 9).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const struct {
        const char* edit;
        std::function<void(ExportRenderSnapshot&, FrameRequest&)> apply;
    } cases[] = {
        { "another camera frame",
            [&](ExportRenderSnapshot&, FrameRequest& r) { r.sourceFrames[1].image = otherCamera; } },
        { "border colour", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.borderColorHex = "#FF0000"; } },
        { "border width", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.borderWidth = 9; } },
        { "border opacity", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.borderOpacity = 0.3; } },
        { "shadow", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.shadowOpacity = 0.9; } },
        { "not mirrored", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.mirror = !s.webcam.mirror; } },
        { "corner radius", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.cornerRadius = 90; } },
        { "a circle", [](ExportRenderSnapshot& s, FrameRequest&) { s.webcam.shape = WebcamLayout::Shape::circle; } },
        { "moved", [](ExportRenderSnapshot& s, FrameRequest&) { s.cameraOverlays[0].transform.x -= 0.1; } },
        { "larger", [](ExportRenderSnapshot& s, FrameRequest&) { s.cameraOverlays[0].transform.width += 0.05; } },
        { "a larger frame", [](ExportRenderSnapshot&, FrameRequest& r) { r.renderSize = QSize(1280, 720); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        ExportRenderSnapshot edited = layered;
        FrameRequest editedRequest = request;
        c.apply(edited, editedRequest);
        editedRequest.snapshot = std::make_shared<const ExportRenderSnapshot>(edited);
        ExportFrameRenderer::clearFrameCaches();
        const QImage before = FrameRenderer::render(request);
        ExportFrameRenderer::clearFrameCaches();
        const QImage expected = FrameRenderer::render(editedRequest);
        ASSERT_NE(expected.size() == before.size() ? largestChannelDifference(expected, before) : 1, 0);

        ExportFrameRenderer::clearFrameCaches();
        for (int pass = 0; pass < 3; ++pass) // seen, kept, then from memory
            EXPECT_EQ(largestChannelDifference(FrameRenderer::render(request), before), 0);
        EXPECT_EQ(largestChannelDifference(FrameRenderer::render(editedRequest), expected), 0);
    }
    ExportFrameRenderer::clearFrameCaches();
}

// The editor's stack with the screen plate at its bottom keeps the underlay with the plate's
// shadow on it from the second frame that casts the same shadow: every frame, from memory or
// not, equals its first drawing with empty caches. At rest, in a band under a rounded canvas
// frame, while the zoom moves the shadow, while the plate fades, and with a picture under the
// plate (which then casts its own shadow over it). The same for the export's plain frame, whose
// plate is drawn first.
TEST(FrameRendererCaches, aPlateOnTheBottomDrawsExactlyWithItsShadowKeptOnTheUnderlay)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    struct Case {
        const char* name;
        QMargins bleed;
        bool framed = false;
        bool zooming = false;
        bool fading = false;
        bool pictureUnder = false;
        bool stacked = true;
    };
    const Case cases[] = {
        { "at rest", {} },
        { "band and rounded frame", QMargins(20, 10, 30, 10), true },
        { "zoom moving", {}, false, true },
        { "plate fading", {}, false, false, true },
        { "picture under the plate", {}, false, false, false, true },
        { "plain frame at rest", {}, false, false, false, false, false },
        { "plain frame, zoom moving", {}, false, true, false, false, false },
        { "plain frame, plate fading", {}, false, false, true, false, false },
    };
    const QList<double> times { 1.0, 1.25, 1.5, 1.75 };
    const FrameRequest layered = layeredRequestAt(package.path(), 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frameAt = [&](int step) {
            FrameRequest request = layered;
            request.compositionSeconds = times[step];
            VelotrineProject project = layeredProject(true);
            if (c.fading)
                project.timeline.clips[0].transform.opacity = 0.4 + 0.1 * step;
            const ExportRenderSnapshot snapshot
                = ExportRenderSnapshot::make(project, package.path(), QSizeF(kLayeredSize), 1,
                    VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
            request.snapshot = std::make_shared<const ExportRenderSnapshot>(snapshot);
            request.renderSize = QSize(960, 540);
            request.bleed = c.bleed;
            if (c.framed) {
                request.canvasFrameCornerRadius = 6.0;
                request.backgroundLook = GradientLook::onScreen;
            }
            if (c.zooming) {
                ZoomLayout::Frame zoom;
                zoom.scale = 1 + 0.2 * step;
                request.camera = zoom;
            }
            FrameLayer plate;
            plate.kind = FrameLayerKind::screenPlate;
            plate.clipID = snapshot.screenClips.value(0).id;
            plate.seconds = times[step];
            plate.showFootage = true;
            QList<FrameLayer> layers { plate };
            for (const OverlayExportItem& item : snapshot.overlays) {
                FrameLayer picture;
                picture.kind = FrameLayerKind::image;
                picture.clipID = item.clipID;
                picture.seconds = times[step];
                if (c.pictureUnder && layers.size() == 1)
                    layers.prepend(picture);
                else
                    layers.append(picture);
            }
            if (c.stacked)
                request.layers = layers;
            else
                request.layers.reset();
            return FrameRenderer::render(request);
        };
        QList<QImage> cold;
        for (int step = 0; step < times.size(); ++step) {
            ExportFrameRenderer::clearFrameCaches();
            cold.append(frameAt(step));
        }
        ExportFrameRenderer::clearFrameCaches();
        for (int pass = 0; pass < 3; ++pass) { // the shadow seen, kept, then copied from memory
            for (int step = 0; step < times.size(); ++step) {
                SCOPED_TRACE(step);
                EXPECT_EQ(largestChannelDifference(frameAt(step), cold[step]), 0) << "pass " << pass;
            }
        }
    }
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine::test
