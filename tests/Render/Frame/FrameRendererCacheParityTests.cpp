#include "Render/Frame/FrameRenderer.h"

#include "../../../bench/BenchFrames.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Utilities/VelotrineError.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/PlateAndPictureLayers.h"
#include "Render/Layers/ExportCameraOverlayPainter.h"
#include "Render/Layers/ExportImageOverlayPainter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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
    // The caller's own work runs once, on its thread, on either road.
    for (const bool onOnePoolThread : { false, true }) {
        request.drawOnOnePoolThread = onOnePoolThread;
        QImage reused;
        std::vector<QThread*> ranOn;
        FrameRenderer::renderReusing(request, reused, [&] { ranOn.push_back(QThread::currentThread()); });
        EXPECT_EQ(ranOn, std::vector<QThread*> { QThread::currentThread() });
        EXPECT_EQ(largestChannelDifference(reused, here), 0);
    }
    request.drawOnOnePoolThread = true;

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
        const auto exportCaches
            = ExportFrameRenderer::FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(kLayeredSize));
        QImage drawn;
        std::size_t keptByTheExport = 0;
        {
            const ExportFrameRenderer::FrameCacheScope scope(exportCaches.get());
            drawn = FrameRenderer::render(request);
            keptByTheExport = ExportFrameRenderer::imageOverlayCache().count();
        }
        EXPECT_EQ(largestChannelDifference(drawn, shared), 0);
        EXPECT_GT(keptByTheExport, 0u);
        EXPECT_EQ(ExportFrameRenderer::imageOverlayCache().count(), 0u) << "nothing in the application's caches";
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
        for (int pass = 0; pass < 3; ++pass) // kept, then from memory
            EXPECT_EQ(largestChannelDifference(FrameRenderer::render(request), before), 0);
        EXPECT_EQ(largestChannelDifference(FrameRenderer::render(editedRequest), expected), 0);
    }
    ExportFrameRenderer::clearFrameCaches();
}

// The camera runs at half the stage's rate: the tick after a camera frame's first shows the same
// frame, and lays its bubble from memory, exactly as drawn with every cache empty.
TEST(FrameRendererCaches, theSecondTickOfACameraFrameLaysItsBubbleFromMemory)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    FrameRequest first = layeredRequestAt(package.path(), 1.5);
    first.renderSize = QSize(960, 540);
    FrameRequest second = first;
    second.compositionSeconds += 1.0 / 60; // the pointer and the zoom move on
    ExportFrameRenderer::clearFrameCaches();
    const QImage expected = FrameRenderer::render(second);

    ExportFrameRenderer::clearFrameCaches();
    FrameRenderer::render(first);
    const std::uint64_t reusedBefore = ExportFrameRenderer::keptBubblesReused();
    const QImage drawn = FrameRenderer::render(second);
    EXPECT_EQ(ExportFrameRenderer::keptBubblesReused(), reusedBefore + 1);
    EXPECT_EQ(largestChannelDifference(drawn, expected), 0);
    ExportFrameRenderer::clearFrameCaches();
}

// Each new camera frame in the same place is drawn over the bubble's kept shadow and backing,
// exactly as its bubble drawn whole with every cache empty: a circle and a rounded box, mirrored
// and not.
TEST(FrameRendererCaches, newCameraFramesAreDrawnOverTheBubblesKeptShadowAsWhole)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const FrameRequest layered = layeredRequestAt(package.path(), 1.5);
    for (const bool circle : { false, true }) {
        SCOPED_TRACE(circle ? "a circle, not mirrored" : "a rounded box, mirrored");
        ExportRenderSnapshot snapshot = *layered.snapshot;
        snapshot.webcam.shape = circle ? WebcamLayout::Shape::circle : WebcamLayout::Shape::rounded;
        snapshot.webcam.mirror = !circle;
        snapshot.webcam.shadowOpacity = 0.6;
        FrameRequest request = layered;
        request.renderSize = QSize(960, 540);
        request.snapshot = std::make_shared<const ExportRenderSnapshot>(snapshot);
        std::vector<FrameRequest> frames;
        std::vector<QImage> expected;
        for (int frame = 0; frame < 4; ++frame) {
            FrameRequest next = request;
            next.sourceFrames[1].image
                = testPatternFrame(QSize(1280, 720), 20 + frame).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ExportFrameRenderer::clearFrameCaches();
            expected.push_back(FrameRenderer::render(next));
            frames.push_back(std::move(next));
        }
        ExportFrameRenderer::clearFrameCaches();
        const std::uint64_t reusedBefore = ExportFrameRenderer::keptBubblesReused();
        for (std::size_t frame = 0; frame < frames.size(); ++frame)
            EXPECT_EQ(largestChannelDifference(FrameRenderer::render(frames[frame]), expected[frame]), 0) << frame;
        // The third and the fourth frame found the kept base.
        EXPECT_EQ(ExportFrameRenderer::keptBubblesReused(), reusedBefore + 2);
    }
    ExportFrameRenderer::clearFrameCaches();
}

// The stage's request for the layered frame: the plate and the five pictures as layers of the
// editor's stack, in a bleed band.
FrameRequest stagedRequest(const FrameRequest& layered)
{
    FrameRequest request = layered;
    request.bleed = QMargins(20, 10, 30, 10);
    request.backgroundLook = GradientLook::onScreen;
    FrameLayer plate;
    plate.kind = FrameLayerKind::screenPlate;
    plate.clipID = request.snapshot->screenClips.value(0).id;
    plate.seconds = request.compositionSeconds;
    plate.showFootage = true;
    QList<FrameLayer> layers { plate };
    for (const OverlayExportItem& item : request.snapshot->overlays) {
        FrameLayer picture;
        picture.kind = FrameLayerKind::image;
        picture.clipID = item.clipID;
        picture.seconds = request.compositionSeconds;
        layers.append(picture);
    }
    request.layers = layers;
    return request;
}

// The request with every image overlay's pose changed by `pose`.
FrameRequest withOverlayPoses(const FrameRequest& request, const std::function<void(LayerTransform&)>& pose)
{
    ExportRenderSnapshot snapshot = *request.snapshot;
    for (OverlayExportItem& item : snapshot.overlays)
        pose(item.transform);
    FrameRequest posed = request;
    posed.snapshot = std::make_shared<const ExportRenderSnapshot>(snapshot);
    return posed;
}

const struct OverlayPose {
    const char* name;
    std::function<void(LayerTransform&)> pose;
} kOverlayPoses[] = {
    { "rounded, as laid out", [](LayerTransform&) {} },
    { "a fraction of a pixel over",
        [](LayerTransform& t) {
            t.x += 0.000137;
            t.y -= 0.000291;
        } },
    { "turned", [](LayerTransform& t) { t.rotation = 17.3; } },
    { "feathered", [](LayerTransform& t) { t.maskFeather = 0.35; } },
    { "mirrored, cropped and fitted",
        [](LayerTransform& t) {
            t.flipHorizontal = true;
            t.cropLeft = 0.12;
            t.contentFit = LayerTransform::ContentFit::fit;
            t.frameFillHex = QStringLiteral("#336699");
        } },
    { "half opaque", [](LayerTransform& t) { t.opacity = 0.55; } },
    { "tilted", [](LayerTransform& t) { t.rotateY = 25; } },
    { "a circle with an inverted mask",
        [](LayerTransform& t) {
            t.maskShape = LayerTransform::MaskShape::circle;
            t.invertMask = true;
        } },
};

// An image overlay is kept as drawn from its second drawing and laid on from memory after: on
// the export's frame and on the stage's stack in its band, every pass equals a first drawing
// with empty caches, in every pose (at fractions of a pixel, turned, feathered, mirrored,
// cropped and fitted, half opaque, tilted, a circle with its veil).
TEST(FrameRendererCaches, aKeptImageOverlayDrawsExactlyAsItsFirstDrawing)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    FrameRequest exported = layeredRequestAt(package.path(), 1.5);
    exported.renderSize = QSize(1280, 720);
    const FrameRequest staged = stagedRequest(exported);
    for (const FrameRequest* road : { static_cast<const FrameRequest*>(&exported), &staged }) {
        SCOPED_TRACE(road == &exported ? "export" : "stage");
        for (const OverlayPose& c : kOverlayPoses) {
            SCOPED_TRACE(c.name);
            const FrameRequest request = withOverlayPoses(*road, c.pose);
            ExportFrameRenderer::clearFrameCaches();
            const QImage first = FrameRenderer::render(request);
            ExportFrameRenderer::clearFrameCaches();
            for (int pass = 0; pass < 3; ++pass) { // seen, kept, then from memory
                const std::uint64_t reused = ExportFrameRenderer::keptOverlaysReused();
                EXPECT_EQ(largestChannelDifference(FrameRenderer::render(request), first), 0) << "pass " << pass;
                if (pass == 2) {
                    EXPECT_EQ(ExportFrameRenderer::keptOverlaysReused() - reused, 5u) << "each picture from memory";
                }
            }
        }
    }
    ExportFrameRenderer::clearFrameCaches();
}

// A kept overlay is only laid on for the same drawing: an overlay that differs in anything it
// is drawn from draws anew, exactly as a first drawing with empty caches, once the unedited one
// has been kept.
TEST(FrameRendererCaches, aKeptImageOverlayIsOnlyUsedForTheSameDrawing)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    FrameRequest request = layeredRequestAt(package.path(), 1.5);
    request.renderSize = QSize(960, 540);
    QTemporaryDir otherPackage;
    ASSERT_TRUE(otherPackage.isValid());
    QDir(otherPackage.path()).mkpath(QStringLiteral("Media"));
    for (int i = 0; i < 5; ++i)
        testPatternFrame(QSize(800, 600), 40 + i)
            .save(QDir(otherPackage.path()).filePath(QStringLiteral("Media/overlay%1.png").arg(i)));
    const struct {
        const char* edit;
        std::function<void(FrameRequest&)> apply;
    } cases[] = {
        { "moved a device pixel",
            [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.x += 1.0 / 960; }); } },
        { "more transparent",
            [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.opacity = 0.6; }); } },
        { "larger", [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.width += 0.01; }); } },
        { "rounder",
            [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.cornerRadius = 0.3; }); } },
        { "turned", [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.rotation = 4; }); } },
        { "mirrored",
            [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.flipVertical = true; }); } },
        { "cropped", [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.cropTop = 0.2; }); } },
        { "panned",
            [](FrameRequest& r) {
                r = withOverlayPoses(r, [](LayerTransform& t) {
                    t.contentOffsetX = 0.8;
                    t.height = 0.3;
                });
            } },
        { "feathered",
            [](FrameRequest& r) { r = withOverlayPoses(r, [](LayerTransform& t) { t.maskFeather = 0.2; }); } },
        { "other pictures",
            [&](FrameRequest& r) {
                ExportRenderSnapshot snapshot = *r.snapshot;
                snapshot.packageURL = otherPackage.path();
                r.snapshot = std::make_shared<const ExportRenderSnapshot>(snapshot);
            } },
        { "a larger frame", [](FrameRequest& r) { r.renderSize = QSize(1280, 720); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        FrameRequest edited = request;
        c.apply(edited);
        ExportFrameRenderer::clearFrameCaches();
        const QImage before = FrameRenderer::render(request);
        ExportFrameRenderer::clearFrameCaches();
        const QImage expected = FrameRenderer::render(edited);
        ASSERT_NE(expected.size() == before.size() ? largestChannelDifference(expected, before) : 1, 0);

        ExportFrameRenderer::clearFrameCaches();
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(largestChannelDifference(FrameRenderer::render(request), before), 0);
        EXPECT_EQ(largestChannelDifference(FrameRenderer::render(edited), expected), 0);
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
            const QList<FrameLayer> layers = test::plateAndPictureLayers(snapshot, times[step], c.pictureUnder);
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
