#include "Render/Cursor/ExportCursorPainter.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/ExportCameraOverlayPainter.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportKeyDisplayPainter.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/ExportShapeOverlayPainter.h"
#include "Render/Layers/ExportTextOverlayPainter.h"
#include "Render/Layers/ExportVideoOverlayPainter.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include "Core/Models/VelotrineProject.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameImageDifference.h"

#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using namespace ExportFrameRenderer;
using test::exportClip;
using test::exportMedia;

ExportRenderSnapshot painterSnapshotOf(
    const VelotrineProject& project, const QString& package, QSizeF size, const QHash<QUuid, int>& overlayTracks = {})
{
    return ExportRenderSnapshot::make(project, package, size, 0, VideoFrameOrientation::Affine::identity(),
        overlayTracks, {}, ExportSettings::QualityProfile::high, 30);
}

QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The bounding box of the pixels that differ from `background`.
QRect changedArea(const QImage& image, const QColor& background)
{
    QRect area;
    const QRgb base = background.rgba();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != base)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TimelineClip fadedGroupClip(double start, double duration, double opacity)
{
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, start, duration);
    group.transform.opacity = opacity;
    return group;
}

class ExportLayerPainters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        QDir(m_package.path()).mkpath("Media");
        clearFrameCaches();
    }
    QString package() const { return m_package.path(); }
    QTemporaryDir m_package;
};

// A 200 x 100 red picture at (0.25, 0.25), 0.2 of the canvas wide, on black.
TEST_F(ExportLayerPainters, imageOverlayPoseGroupsOpacityAndVisibility)
{
    filled(QSize(200, 100), Qt::red).save(m_package.filePath("Media/red.png"));
    VelotrineProject project;
    const MediaReference picture = exportMedia("Media/red.png", QSize(200, 100));
    project.media = { picture };
    TimelineClip overlay = exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id);
    overlay.transform.x = 0.25;
    overlay.transform.y = 0.25;
    overlay.transform.width = 0.2;
    overlay.transform.height = 0.2 * 1920 / 1080 / 2;
    const QSizeF size(1920, 1080);
    const auto draw = [&](const ExportRenderSnapshot& snapshot, TrackKind lane = TrackKind::images) {
        QImage frame = filled(QSize(1920, 1080), Qt::black);
        QPainter painter(&frame);
        drawOverlays(painter, 1.0, snapshot, size, lane);
        return frame;
    };

    project.timeline.clips = { overlay };
    const ExportRenderSnapshot alone = painterSnapshotOf(project, package(), size);
    EXPECT_EQ(draw(alone).pixelColor(480, 270), QColor(Qt::red));
    EXPECT_TRUE(changedArea(draw(alone, TrackKind::overlays), Qt::black).isEmpty()) << "another lane";

    // 0.8 inside a group at 0.5 inside a group at 0.5: 0.2.
    TimelineClip outer = fadedGroupClip(0, 10, 0.5);
    TimelineClip inner = fadedGroupClip(0, 10, 0.5);
    inner.parentID = outer.id;
    TimelineClip member = overlay;
    member.parentID = inner.id;
    member.transform.opacity = 0.8;
    project.timeline.clips = { outer, inner, member };
    const QColor grouped = draw(painterSnapshotOf(project, package(), size)).pixelColor(480, 270);
    EXPECT_NEAR(grouped.red(), 51, 2);
    EXPECT_EQ(grouped.green(), 0);

    ExportRenderSnapshot missing = painterSnapshotOf(project, package(), size);
    missing.timelineClips.removeIf([&](const TimelineClip& clip) { return clip.id == member.id; });
    EXPECT_TRUE(changedArea(draw(missing), Qt::black).isEmpty()) << "a clip that is gone draws nothing";

    // A group that does not cover the frame hides its member, inverted mask included.
    TimelineClip late = fadedGroupClip(5, 5, 1);
    TimelineClip veiled = overlay;
    veiled.parentID = late.id;
    veiled.transform.invertMask = true;
    project.timeline.clips = { late, veiled };
    QImage white = filled(QSize(1920, 1080), Qt::white);
    {
        QPainter painter(&white);
        drawOverlays(painter, 1.0, painterSnapshotOf(project, package(), size), size, TrackKind::images);
    }
    EXPECT_TRUE(changedArea(white, Qt::white).isEmpty()) << "a hidden layer dimmed the canvas";

    // A picture that cannot be read casts no veil either.
    QFile::remove(m_package.filePath("Media/red.png"));
    clearFrameCaches();
    veiled.parentID.reset();
    project.timeline.clips = { veiled };
    white = filled(QSize(1920, 1080), Qt::white);
    {
        QPainter painter(&white);
        drawOverlays(painter, 1.0, painterSnapshotOf(project, package(), size), size, TrackKind::images);
    }
    EXPECT_TRUE(changedArea(white, Qt::white).isEmpty()) << "an unreadable picture dimmed the canvas";
}

// An image overlay drawn a third time is laid on from the picture kept of its reach on the
// second, and every drawing equals the direct one, whatever the pose reaches.
TEST_F(ExportLayerPainters, anImageOverlayLaidOnAsKeptEqualsItsDirectDrawing)
{
    QImage pattern(160, 120, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgba((x * 7) % 256, (y * 11) % 256, (x + y) % 256, 255));
    pattern.save(m_package.filePath("Media/pattern.png"));
    const MediaReference picture = exportMedia("Media/pattern.png", QSize(160, 120));
    QImage backdrop(480, 270, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb(x % 190, 70, y % 230));
    using Mask = LayerTransform::MaskShape;
    const QList<std::pair<const char*, std::function<void(LayerTransform&)>>> poses {
        { "plain", [](LayerTransform&) {} },
        { "turned and flipped",
            [](LayerTransform& t) {
                t.rotation = 33;
                t.flipHorizontal = true;
            } },
        { "feathered", [](LayerTransform& t) { t.maskFeather = 0.4; } },
        { "tilted", [](LayerTransform& t) { t.rotateY = 28; } },
        { "filled past its box, panned",
            [](LayerTransform& t) {
                t.contentFit = LayerTransform::ContentFit::fill;
                t.contentOffsetX = 0.6;
            } },
        { "a rounded mask at half opacity",
            [](LayerTransform& t) {
                t.maskShape = Mask::rounded;
                t.cornerRadius = 0.3;
                t.opacity = 0.5;
            } },
        { "a circle at the canvas edge",
            [](LayerTransform& t) {
                t.maskShape = Mask::circle;
                t.x = 0.97;
            } },
    };
    for (const auto& [name, pose] : poses) {
        SCOPED_TRACE(name);
        VelotrineProject project;
        project.canvas.width = 480;
        project.canvas.height = 270;
        project.media = { picture };
        TimelineClip clip = exportClip(ClipKind::image, TrackKind::overlays, 0, 10, picture.id);
        clip.transform.x = 0.45;
        clip.transform.y = 0.55;
        clip.transform.width = 0.35;
        clip.transform.height = 0.4;
        pose(clip.transform);
        project.timeline.clips = { clip };
        const ExportRenderSnapshot snapshot = painterSnapshotOf(project, package(), QSizeF(480, 270));
        ASSERT_EQ(snapshot.overlays.size(), 1);
        const auto draw = [&] {
            QImage frame = backdrop.copy();
            QPainter painter(&frame);
            drawOverlayItem(painter, 1, snapshot, QSizeF(480, 270), snapshot.overlays.first(), {});
            painter.end();
            return frame;
        };
        clearFrameCaches();
        const QImage direct = draw();
        ASSERT_NE(direct, backdrop);
        clearFrameCaches();
        const std::uint64_t before = keptOverlaysReused();
        for (int drawing = 1; drawing <= 3; ++drawing)
            EXPECT_EQ(test::largestChannelDifference(draw(), direct), 0) << "drawing " << drawing;
        EXPECT_EQ(keptOverlaysReused() - before, 1u) << "the third laid on as kept";
    }
}

// A picture is kept at the size it is drawn, not at the size of its file: small on the canvas
// it costs a fraction of the whole, the next frame reads nothing again, and drawn over the
// whole canvas it is the whole picture.
TEST_F(ExportLayerPainters, anOverlayPictureIsKeptAtTheSizeItIsDrawn)
{
    QImage big = filled(QSize(1200, 800), Qt::red);
    QPainter(&big).fillRect(QRect(600, 0, 600, 800), Qt::blue);
    ASSERT_TRUE(big.save(m_package.filePath("Media/big.png")));
    VelotrineProject project;
    const MediaReference picture = exportMedia("Media/big.png", QSize(1200, 800));
    project.media = { picture };
    const QSizeF size(1920, 1080);
    struct Case {
        double width; // of the canvas
        int keptEdge; // the kept picture's longest edge
    };
    for (const Case& c : { Case { 0.1, 256 }, Case { 0.2, 512 }, Case { 1.0, 1200 } }) {
        SCOPED_TRACE(c.width);
        clearFrameCaches();
        TimelineClip overlay = exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id);
        overlay.transform.width = c.width;
        overlay.transform.height = c.width * 1920 / 1080 / 1.5;
        project.timeline.clips = { overlay };
        const ExportRenderSnapshot snapshot = painterSnapshotOf(project, package(), size);
        const auto draw = [&] {
            QImage frame = filled(QSize(1920, 1080), Qt::black);
            QPainter painter(&frame);
            drawOverlays(painter, 1.0, snapshot, size, TrackKind::images);
            painter.end();
            return frame;
        };
        const QImage first = draw();
        const std::size_t misses = imageOverlayCache().misses();
        const QImage second = draw();
        EXPECT_EQ(imageOverlayCache().misses(), misses) << "the second frame read the file again";
        EXPECT_EQ(first, second);
        EXPECT_EQ(imageOverlayCache().count(), 1u);
        // Each side even, as the downscale makes it.
        EXPECT_EQ(imageOverlayCache().cost(),
            std::size_t(c.keptEdge) * std::size_t(std::llround(c.keptEdge / 1.5) & ~1LL) * 4);
        // Both halves of the picture show on their side of the box.
        const QRectF box = LayerMotion::box(overlay.transform, size);
        EXPECT_EQ(second.pixelColor((box.center() - QPointF(box.width() / 4, 0)).toPoint()), QColor(Qt::red));
        EXPECT_EQ(second.pixelColor((box.center() + QPointF(box.width() / 4, 0)).toPoint()), QColor(Qt::blue));
    }
}

TEST(ExportImageOverlay, downscaleAndLook)
{
    const QImage big(3000, 2000, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(downscaleOverlayImage(big, 1000)->size(), QSize(1000, 666));
    EXPECT_EQ(downscaleOverlayImage(big, 16)->size(), big.size());
    EXPECT_EQ(downscaleOverlayImage(big, 3000)->size(), big.size());
    EXPECT_EQ(downscaleOverlayImage(QImage(5, 4000, QImage::Format_ARGB32_Premultiplied), 100)->size(), QSize(2, 100));
    ClipLook look;
    look.brightness = 0.003;
    EXPECT_TRUE(isNeutralLook(look));
    look.brightness = -0.004;
    EXPECT_FALSE(isNeutralLook(look));
    look = {};
    look.vignette = -0.5;
    EXPECT_TRUE(isNeutralLook(look));
}

// A webcam fixture: a live frame of red on the left and blue on the right, carried by
// composition track 7.
struct WebcamScene {
    VelotrineProject project;
    TimelineClip clip;
    OverlayFrames frames;

    WebcamScene()
    {
        const MediaReference camera = exportMedia("Media/camera.mov", QSize(640, 360), 20);
        project.media = { camera };
        clip = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 20, camera.id);
        clip.transform.x = 0.5;
        clip.transform.y = 0.5;
        clip.transform.width = 0.2;
        clip.transform.height = 0.5;
        project.webcam.shape = WebcamLayout::Shape::rounded;
        project.webcam.entrance = WebcamLayout::Motion::none;
        project.webcam.exit = WebcamLayout::Motion::none;
        project.webcam.shadowOpacity = 0;
        project.webcam.borderOpacity = 0;
        project.webcam.corner = WebcamLayout::Corner::bottomRight;
        QImage live(640, 360, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&live);
        painter.fillRect(0, 0, 320, 360, Qt::red);
        painter.fillRect(320, 0, 320, 360, Qt::blue);
        frames.insert(7, live);
    }
    QImage draw(const QString& package, const QColor& under = Qt::white)
    {
        project.timeline.clips = { clip };
        const ExportRenderSnapshot snapshot
            = painterSnapshotOf(project, package, QSizeF(1920, 1080), { { clip.id, 7 } });
        QImage frame = filled(QSize(1920, 1080), under);
        QPainter painter(&frame);
        drawCameraOverlays(painter, 5, snapshot, QSizeF(1920, 1080), frames);
        return frame;
    }
};

TEST_F(ExportLayerPainters, webcamBubbleSizeMirrorAndZoomSync)
{
    WebcamScene scene;
    const QRect bubble = changedArea(scene.draw(package()), Qt::white);
    EXPECT_EQ(bubble.size(), QSize(384, 384)) << "a rounded bubble is square of the pose's width";
    EXPECT_EQ(bubble.center(), QPoint(959, 539));

    // Mirrored live frames show the right half (blue) on the left; a held frame does not flip.
    scene.project.webcam.mirror = true;
    EXPECT_EQ(scene.draw(package()).pixelColor(960 - 150, 540), QColor(Qt::blue));
    scene.clip.kind = ClipKind::freezeFrame;
    EXPECT_EQ(scene.draw(package()).pixelColor(960 - 150, 540), QColor(Qt::red));
    scene.clip.kind = ClipKind::cameraVideo;
    scene.project.webcam.mirror = false;
    EXPECT_EQ(scene.draw(package()).pixelColor(960 - 150, 540), QColor(Qt::red));

    // Zoom sync 0.5 at full zoom: half the size, anchored to the bottom-right corner.
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 20 } };
    scene.project.timeline.zooms = { zoom };
    scene.project.webcam.syncWithZoom = true;
    scene.project.webcam.zoomedSizeFactor = 0.5;
    const QRect synced = changedArea(scene.draw(package()), Qt::white);
    EXPECT_NEAR(synced.width(), 192, 1);
    EXPECT_NEAR(synced.height(), 192, 1);
    EXPECT_NEAR(synced.right(), bubble.right(), 1);
    EXPECT_NEAR(synced.bottom(), bubble.bottom(), 1);
}

TEST_F(ExportLayerPainters, aFadingWebcamIsLaidOverTheFrameAndAnInvisibleOneIsSkipped)
{
    WebcamScene scene;
    scene.project.webcam.mirror = false;
    scene.clip.transform.opacity = 0.5;
    const QImage faded = scene.draw(package(), QColor(0, 255, 0));
    const QColor inside = faded.pixelColor(960 - 150, 540);
    EXPECT_EQ(inside.alpha(), 255) << "the bubble punched a hole into the frame";
    EXPECT_NEAR(inside.red(), 128, 3);
    EXPECT_NEAR(inside.green(), 128, 3);

    scene.clip.transform.opacity = 1;
    scene.project.webcam.visible = false;
    EXPECT_TRUE(changedArea(scene.draw(package(), QColor(0, 255, 0)), QColor(0, 255, 0)).isEmpty());
}

TEST(ExportCameraOverlay, sourceSecondsAndBubbleRect)
{
    CameraExportItem item;
    item.start = 10;
    item.end = 14;
    item.sourceIn = 2;
    item.speed = 2;
    EXPECT_DOUBLE_EQ(item.sourceSeconds(11), 4);
    EXPECT_DOUBLE_EQ(item.sourceSeconds(9), 2);
    EXPECT_DOUBLE_EQ(item.sourceSeconds(20), 10);
    item.isReversed = true;
    EXPECT_DOUBLE_EQ(item.sourceSeconds(11), 8);

    WebcamLayout layout;
    LayerTransform pose;
    pose.x = 0.5;
    pose.y = 0.5;
    pose.width = 0.2;
    pose.height = 0.03;
    layout.shape = WebcamLayout::Shape::portrait;
    EXPECT_DOUBLE_EQ(webcamBubbleRect(layout, pose, {}, QSizeF(1920, 1080)).height(), 0.08 * 1080);
    layout.shape = WebcamLayout::Shape::rounded;
    EXPECT_EQ(webcamBubbleRect(layout, pose, {}, QSizeF(1920, 1080)).size(), QSizeF(384, 384));
}

// The bubble's camera frame takes the fast smooth draw through the bubble's path where it can;
// its pixels must be Qt's own, at either device ratio, for each shape, with the shadow and
// border over and under it, mirrored and shrunk by the zoom's sync.
TEST_F(ExportLayerPainters, aWebcamBubbleDrawsItsFrameWithQtsPixels)
{
    struct Case {
        const char* name;
        WebcamLayout::Shape shape;
        double ratio;
        bool mirror;
        bool synced;
        bool fast; // the fast road takes it
    };
    const Case cases[] = {
        { "a circle", WebcamLayout::Shape::circle, 1, false, false, true },
        { "a rounded bubble at device ratio 2", WebcamLayout::Shape::rounded, 2, false, false, true },
        { "a 16:9 rectangle at device ratio 2", WebcamLayout::Shape::rectangle, 2, false, false, true },
        { "a circle shrunk by the zoom", WebcamLayout::Shape::circle, 1, false, true, true },
        { "mirrored", WebcamLayout::Shape::rounded, 2, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebcamScene scene;
        QImage live(640, 360, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < live.height(); ++y)
            for (int x = 0; x < live.width(); ++x)
                live.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x * y) & 255));
        OpaquePictures::mark(live);
        scene.frames.insert(7, live);
        scene.project.webcam.shape = c.shape;
        scene.project.webcam.mirror = c.mirror;
        scene.project.webcam.shadowOpacity = 0.4;
        scene.project.webcam.borderOpacity = 0.8;
        if (c.synced) {
            ZoomBlock zoom;
            zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 20 } };
            scene.project.timeline.zooms = { zoom };
            scene.project.webcam.syncWithZoom = true;
            scene.project.webcam.zoomedSizeFactor = 0.6;
        }
        scene.project.timeline.clips = { scene.clip };
        const ExportRenderSnapshot snapshot
            = painterSnapshotOf(scene.project, package(), QSizeF(1920, 1080), { { scene.clip.id, 7 } });
        const auto render = [&](bool fast) {
            clearKeptBubbles();
            SmoothScaledDraw::setEnabled(fast);
            QImage frame = filled((QSizeF(1920, 1080) * c.ratio).toSize(), QColor(40, 90, 160));
            QPainter painter(&frame);
            painter.scale(c.ratio, c.ratio);
            drawCameraOverlays(painter, 5, snapshot, QSizeF(1920, 1080), scene.frames);
            painter.end();
            SmoothScaledDraw::setEnabled(true);
            return frame;
        };
        const QImage qt = render(false);
        const std::size_t before = SmoothScaledDraw::drawCount();
        const QImage fast = render(true);
        EXPECT_EQ(SmoothScaledDraw::drawCount() > before, c.fast);
        EXPECT_EQ(fast, qt);
    }
}

// A recording whose pointer rests at one place, shown full canvas on a raw 1920 x 1080 canvas.
ExportRenderSnapshot cursorScene(QPointF pointer)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    const MediaReference screen = exportMedia("Media/screen.mov", QSize(1920, 1080), 10);
    project.media = { screen };
    project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id) };
    project.cursor.hideWhenInactive = false;
    project.cursor.look = CursorLook::system;
    for (double t = 0; t <= 2; t += 0.05) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime { t };
        move.x = pointer.x();
        move.y = pointer.y();
        project.interactions.events.append(move);
    }
    project.interactions.captureWidth = 1920;
    project.interactions.captureHeight = 1080;
    return painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(1920, 1080));
}

TEST(ExportCursor, followsTheZoomWindowAndHidesOutsideIt)
{
    ZoomLayout::Frame zoom = ZoomLayout::Frame::identity();
    zoom.scale = 2;
    zoom.windowMinX = 0.25;
    zoom.windowMinY = 0.25;
    CanvasPresentationLayout::Result layout;
    layout.screenRect = QRectF(0, 0, 1920, 1080);
    layout.visibleW = 1;
    layout.visibleH = 1;
    const auto draw = [&](QPointF pointer) {
        QImage frame = filled(QSize(1920, 1080), Qt::transparent);
        QPainter painter(&frame);
        drawCursorAboveOverlays(painter, 1.0, cursorScene(pointer), zoom, layout, QSizeF(1920, 1080));
        return changedArea(frame, Qt::transparent);
    };
    EXPECT_TRUE(draw(QPointF(0.2, 0.5)).isEmpty()) << "outside the zoom window";
    const QRect centred = draw(QPointF(0.5, 0.5));
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_TRUE(centred.contains(QPoint(962, 542))) << "the glyph's hot spot lies at the plate centre";
    EXPECT_LT(std::abs(centred.left() - 960), 40);
    EXPECT_LT(std::abs(centred.top() - 540), 40);
    // The unzoomed cursor is half as large.
    zoom = ZoomLayout::Frame::identity();
    const QRect plain = draw(QPointF(0.5, 0.5));
    EXPECT_NEAR(centred.width(), 2 * plain.width(), 4);

    ExportRenderSnapshot off = cursorScene(QPointF(0.5, 0.5));
    off.drawCursorOverlay = false;
    QImage frame = filled(QSize(1920, 1080), Qt::transparent);
    QPainter painter(&frame);
    drawCursorAboveOverlays(painter, 1.0, off, zoom, layout, QSizeF(1920, 1080));
    EXPECT_TRUE(changedArea(frame, Qt::transparent).isEmpty());
}

// A frame both paths draw: a solid background, the plate, an image overlay, a caption, key
// chips and the cursor. They must agree pixel for pixel within a small tolerance, with the
// plate at the back of the stack or moved in front of the overlay.
TEST_F(ExportLayerPainters, fastAndGeneralPathsAgreeOnFramesBothDraw)
{
    QImage badge(160, 90, QImage::Format_ARGB32_Premultiplied);
    badge.fill(QColor(250, 200, 40));
    badge.save(m_package.filePath("Media/badge.png"));
    VelotrineProject project = [] {
        const ExportRenderSnapshot scene = cursorScene(QPointF(0.4, 0.6));
        VelotrineProject p;
        p.canvas = scene.canvas;
        p.interactions = scene.interactions;
        p.cursor.hideWhenInactive = false;
        return p;
    }();
    project.canvas.backgroundColorHex = QStringLiteral("#203040");
    project.canvas.screenScale = 1;
    const MediaReference screen = exportMedia("Media/screen.mov", QSize(1920, 1080), 10);
    const MediaReference picture = exportMedia("Media/badge.png", QSize(160, 90));
    project.media = { screen, picture };
    TimelineClip plate = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id);
    plate.transform.maskShape = LayerTransform::MaskShape::rectangle;
    plate.transform.width = 0.8;
    plate.transform.height = 0.8;
    TimelineClip overlay = exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id);
    overlay.transform.x = 0.8;
    overlay.transform.y = 0.2;
    overlay.transform.width = 0.2;
    overlay.transform.height = 0.2;
    TimelineClip caption = exportClip(ClipKind::caption, TrackKind::captions, 0, 10);
    caption.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Both paths"));
    project.timeline.clips = { plate, overlay, caption };
    InteractionEvent key;
    key.id = QUuid::createUuid();
    key.kind = InteractionEventKind::keyActivity;
    key.time = MediaTime { 0.9 };
    key.keyLabel = QStringLiteral("⌘K");
    project.interactions.events.append(key);

    using T = TrackKind;
    const struct {
        const char* name;
        QList<TrackKind> order;
        QColor onOverlay; // where the overlay lies over the plate
    } cases[] = {
        { "the default order", {}, QColor(250, 200, 40) },
        { "screen first", { T::screen, T::captions, T::overlays, T::keyDisplay, T::images, T::camera, T::broll },
            QColor(90, 140, 200) },
    };
    const QSize size(960, 540);
    QImage source(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter(&source).fillRect(QRect(0, 0, 1920, 1080), QColor(90, 140, 200));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.timeline.visualStackOrder = c.order;
        const ExportRenderSnapshot snapshot = painterSnapshotOf(project, package(), QSizeF(size));
        QImage fast(size, QImage::Format_ARGB32_Premultiplied);
        QImage general(size, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(renderFastPlate(&source, fast, 1.0, snapshot));
        renderCPU(&source, general, 1.0, snapshot, {});
        EXPECT_EQ(general.pixelColor(768, 108), c.onOverlay);
        EXPECT_EQ(fast.pixelColor(768, 108), c.onOverlay);

        int differing = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QColor a = fast.pixelColor(x, y);
                const QColor b = general.pixelColor(x, y);
                const int d = std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                    std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha()) });
                differing += d > 24;
            }
        }
        EXPECT_LT(differing, size.width() * size.height() / 500) << "more than 0.2 % of the pixels differ";
    }
}

// A red composition frame on track 3 for a b-roll clip on the overlays lane, half the canvas.
TEST_F(ExportLayerPainters, videoOverlayLaneFramePolishedCornerAndVisibility)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    const MediaReference broll = exportMedia("Media/broll.mov", QSize(320, 180), 10);
    project.media = { broll };
    TimelineClip clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, broll.id);
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    clip.transform.maskShape = LayerTransform::MaskShape::rectangle;
    project.timeline.clips = { clip };
    const OverlayFrames frames { { 3, filled(QSize(320, 180), Qt::red) } };
    const auto draw = [&](const VelotrineProject& p, TrackKind lane) {
        QImage frame = filled(QSize(1920, 1080), Qt::white);
        QPainter painter(&frame);
        const ExportRenderSnapshot snapshot = painterSnapshotOf(p, package(), QSizeF(1920, 1080), { { clip.id, 3 } });
        drawVideoOverlays(painter, 1, snapshot, QSizeF(1920, 1080), lane, frames);
        return frame;
    };
    EXPECT_EQ(draw(project, TrackKind::broll).pixelColor(960, 540), QColor(Qt::red)) << "every non-screen item";
    EXPECT_TRUE(changedArea(draw(project, TrackKind::images), Qt::white).isEmpty());
    EXPECT_TRUE(changedArea(draw(project, TrackKind::screen), Qt::white).isEmpty());
    EXPECT_EQ(draw(project, TrackKind::broll).pixelColor(481, 271), QColor(Qt::red)) << "square corners";

    // Polished: the canvas's corner (24 over a 1920-wide screen rect) in proportion, 12 here.
    VelotrineProject polished = project;
    polished.canvas.isPolished = true;
    polished.canvas.padding = 0;
    polished.canvas.fitMode = CanvasSettings::FitMode::fill;
    polished.canvas.screenScale = 1;
    polished.canvas.cornerRadius = 24;
    polished.canvas.shadowOpacity = 0;
    const QImage rounded = draw(polished, TrackKind::broll);
    EXPECT_EQ(rounded.pixelColor(481, 271), QColor(Qt::white));
    EXPECT_EQ(rounded.pixelColor(486, 276), QColor(Qt::red));

    // Hidden by its group: no picture and no inverted mask.
    TimelineClip late = fadedGroupClip(5, 5, 1);
    TimelineClip member = clip;
    member.parentID = late.id;
    member.transform.invertMask = true;
    project.timeline.clips = { late, member };
    EXPECT_TRUE(changedArea(draw(project, TrackKind::broll), Qt::white).isEmpty());
}

// On the canvas a frame drawn again with the same look is graded once: a tick between two
// frames or a paused canvas redrawn costs no grading. A new frame or another look is graded
// afresh, and every drawing equals the export's, which grades each frame itself.
TEST_F(ExportLayerPainters, theCanvasGradesEachOverlayFrameOncePerLook)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 960;
    project.canvas.height = 540;
    const MediaReference broll = exportMedia("Media/broll.mov", QSize(320, 180), 10);
    project.media = { broll };
    const TimelineClip clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, broll.id);
    ClipLook warm;
    warm.warmth = 0.6;
    ClipLook cool;
    cool.warmth = -0.6;
    const QImage orange = filled(QSize(320, 180), QColor(200, 120, 60));
    const QImage green = filled(QSize(320, 180), QColor(60, 160, 90));
    const std::function<void()> arrived = [] {};
    const auto draw = [&](const QImage& picture, const ClipLook& look, bool canvas) {
        VelotrineProject graded = project;
        graded.timeline.clips = { clip };
        graded.timeline.clips.first().look = look;
        const ExportRenderSnapshot snapshot
            = painterSnapshotOf(graded, package(), QSizeF(960, 540), { { clip.id, 3 } });
        QImage frame = filled(QSize(960, 540), Qt::white);
        QPainter painter(&frame);
        LayerDrawOptions options;
        options.pictureArrived = canvas ? &arrived : nullptr;
        drawVideoOverlayItem(
            painter, 1, snapshot, QSizeF(960, 540), snapshot.videoOverlays.first(), { { 3, picture } }, options);
        painter.end();
        return frame;
    };
    const std::uint64_t before = canvasOverlayLooksMade();
    const struct {
        const char* name;
        const QImage& picture;
        ClipLook look;
        std::uint64_t graded; // looks made on the canvas so far
    } steps[] = {
        { "a first frame", orange, warm, 1 },
        { "the same frame again", orange, warm, 1 },
        { "another look", orange, cool, 2 },
        { "the first look again", orange, warm, 3 },
        { "a new frame", green, warm, 4 },
        { "the new frame again", green, warm, 4 },
        { "a neutral look draws the frame raw", green, ClipLook {}, 4 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QImage canvas = draw(step.picture, step.look, true);
        EXPECT_EQ(canvasOverlayLooksMade() - before, step.graded);
        EXPECT_EQ(canvas, draw(step.picture, step.look, false));
    }
    EXPECT_EQ(canvasOverlayLooksMade() - before, 4u) << "the export road keeps none";
    EXPECT_NE(draw(orange, warm, true).pixel(480, 270), draw(orange, cool, true).pixel(480, 270));
}

// On the paused canvas a video picture drawn again in the same pose is laid on as kept from its
// third drawing, not scaled through its rounded mask again; a new frame, a move, a fade or a
// frame colour draw it afresh, and while playing nothing is kept. Every drawing equals the
// export's, which draws each picture itself.
TEST_F(ExportLayerPainters, theCanvasLaysAVideoPictureShownAgainOnAsKept)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 960;
    project.canvas.height = 540;
    project.canvas.shadowOpacity = 0; // made later on the canvas: not this test's concern
    const MediaReference broll = exportMedia("Media/broll.mov", QSize(320, 180), 10);
    project.media = { broll };
    TimelineClip clip = exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, broll.id);
    clip.transform.x = 0.4137;
    clip.transform.y = 0.5521;
    clip.transform.width = 0.3;
    clip.transform.height = 0.3;
    clip.transform.maskShape = LayerTransform::MaskShape::rounded;
    clip.transform.cornerRadius = 0.15;
    QImage pattern(320, 180, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb((x * 13) % 256, (y * 29) % 256, (x * y) % 256));
    const QImage other = pattern.mirrored(true, false);
    QImage backdrop(960, 540, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < backdrop.height(); ++y)
        for (int x = 0; x < backdrop.width(); ++x)
            backdrop.setPixel(x, y, qRgb(x % 200, 90, y % 220));
    const std::function<void()> arrived = [] {};
    const auto draw = [&](const TimelineClip& shown, const QImage& picture, bool canvas, bool playing = false) {
        VelotrineProject drawn = project;
        drawn.timeline.clips = { shown };
        const ExportRenderSnapshot snapshot
            = painterSnapshotOf(drawn, package(), QSizeF(960, 540), { { shown.id, 3 } });
        QImage frame = backdrop.copy();
        QPainter painter(&frame);
        LayerDrawOptions options;
        options.pictureArrived = canvas ? &arrived : nullptr;
        options.playing = playing;
        drawVideoOverlayItem(
            painter, 1, snapshot, QSizeF(960, 540), snapshot.videoOverlays.first(), { { 3, picture } }, options);
        painter.end();
        return frame;
    };
    TimelineClip moved = clip;
    moved.transform.x += 0.25 / 960;
    TimelineClip faded = clip;
    faded.transform.opacity = 0.6;
    TimelineClip framed = clip;
    framed.transform.contentFit = LayerTransform::ContentFit::fit;
    framed.transform.frameFillHex = QStringLiteral("#FFD60A");
    framed.transform.height = 0.45;
    const struct {
        const char* name;
        const TimelineClip& shown;
        const QImage& picture;
        bool playing;
        std::uint64_t reused; // pictures laid on as kept so far
    } steps[] = {
        { "a first frame", clip, pattern, false, 0 },
        { "the same frame again: made into a kept picture", clip, pattern, false, 0 },
        { "and again: laid on", clip, pattern, false, 1 },
        { "once more", clip, pattern, false, 2 },
        { "a new frame", clip, other, false, 2 },
        { "moved a quarter of a pixel", moved, pattern, false, 2 },
        { "faded", faded, pattern, false, 2 },
        { "faded again", faded, pattern, false, 2 },
        { "faded, laid on", faded, pattern, false, 3 },
        { "the first pose again, still kept", clip, pattern, false, 4 },
        { "a frame colour under the picture", framed, pattern, false, 4 },
        { "a frame colour again", framed, pattern, false, 4 },
        { "a frame colour, never kept", framed, pattern, false, 4 },
        { "playing, a new frame", clip, other, true, 4 },
        { "playing, the frame again", clip, other, true, 4 },
        { "playing, never kept", clip, other, true, 4 },
    };
    const std::uint64_t before = keptOverlaysReused();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QImage canvas = draw(step.shown, step.picture, true, step.playing);
        EXPECT_EQ(keptOverlaysReused() - before, step.reused);
        EXPECT_EQ(test::largestChannelDifference(canvas, draw(step.shown, step.picture, false)), 0);
        EXPECT_NE(canvas, backdrop);
    }
    EXPECT_EQ(keptOverlaysReused() - before, 4u) << "the export road keeps none";
}

// A plate at half opacity casts half the shadow of an opaque one.
TEST(ExportPlateShadow, fadesWithThePlate)
{
    const auto darkening = [](double opacity) {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 960;
        project.canvas.height = 540;
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project.canvas.backgroundColorHex = QStringLiteral("#FFFFFF");
        project.canvas.shadowOpacity = 0.6;
        TimelineClip plate = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10);
        plate.transform.opacity = opacity;
        project.timeline.clips = { plate };
        const ExportRenderSnapshot snapshot = painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(960, 540));
        const CanvasPresentationLayout::Result layout
            = presentationLayout(snapshot.canvas, QSizeF(960, 540), QSizeF(960, 540));
        const QRectF rect = plateRect(activeScreenClip(1, snapshot), 1, QSizeF(960, 540), layout, snapshot.canvas);
        QImage source = filled(QSize(960, 540), Qt::black);
        QImage frame(960, 540, QImage::Format_ARGB32_Premultiplied);
        renderCPU(&source, frame, 1, snapshot, {});
        return 255 - frame.pixelColor(int(rect.center().x()), int(rect.bottom()) + 3).red();
    };
    const int full = darkening(1);
    ASSERT_GT(full, 20) << "no shadow below the plate";
    EXPECT_NEAR(darkening(0.5), full / 2.0, full * 0.15);
}

// A rectangle without fill and a white centred stroke: its left edge crosses the middle row.
int strokeWidthAt(QSize size, double strokeWidth)
{
    VelotrineProject project;
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.fillOpacity = 0;
    style.strokeHex = QStringLiteral("#FFFFFF");
    style.strokeOpacity = 1;
    style.strokeWidth = strokeWidth;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::center;
    shape.shapeStyle = style;
    shape.transform.width = 0.5;
    shape.transform.height = 0.5;
    project.timeline.clips = { shape };
    QImage frame = filled(size, Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawShapeOverlays(
        painter, 1, painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(size)), QSizeF(size), TrackKind::overlays);
    painter.end();
    double coverage = 0;
    for (int x = 0; x < size.width() / 2; ++x)
        coverage += frame.pixelColor(x, size.height() / 2).red() / 255.0;
    return int(std::lround(coverage));
}

TEST(ExportShapeOverlay, strokesScaleWithTheFrameAndPrivacyBlurSmoothsAndTints)
{
    EXPECT_EQ(strokeWidthAt(QSize(1920, 1080), 4), 4);
    EXPECT_EQ(strokeWidthAt(QSize(3840, 2160), 4), 8);
    EXPECT_EQ(strokeWidthAt(QSize(1920, 1080), 0.05), 0);

    // A checkerboard under a privacy blur with a red tint.
    QImage frame(640, 360, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x)
            frame.setPixelColor(x, y, ((x / 4 + y / 4) % 2) ? Qt::white : Qt::black);
    const auto statistics = [](const QImage& image, QRect area) {
        double sum = 0, squares = 0, red = 0, blue = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                sum += c.green();
                squares += c.green() * c.green();
                red += c.red();
                blue += c.blue();
            }
        const double n = area.width() * area.height();
        return std::tuple(squares / n - (sum / n) * (sum / n), red / n, blue / n);
    };
    const QRect inside(280, 150, 80, 60);
    const auto [before, redBefore, blueBefore] = statistics(frame, inside);
    VelotrineProject project;
    TimelineClip blur = exportClip(ClipKind::shape, TrackKind::images, 0, 10);
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    style.blurRadius = 20;
    style.fillHex = QStringLiteral("#FF0000");
    style.fillOpacity = 0.3;
    style.strokeWidth = 0;
    blur.shapeStyle = style;
    blur.transform.width = 0.5;
    blur.transform.height = 0.5;
    project.timeline.clips = { blur };
    {
        QPainter painter(&frame);
        drawShapeOverlays(painter, 1, painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(640, 360)),
            QSizeF(640, 360), TrackKind::images);
    }
    const auto [after, redAfter, blueAfter] = statistics(frame, inside);
    EXPECT_LT(after, before / 20) << "the blur did not smooth what lies under the shape";
    EXPECT_GT(redAfter - blueAfter, 40) << "no red tint";
    EXPECT_EQ(frame.pixelColor(10, 10), QColor(Qt::black)) << "outside the shape stays sharp";
}

TEST(ExportShapeOverlay, aTransparentColourDrawsNothing_atEveryOpacity_onEveryShapeKind)
{
    using Kind = ShapeClipStyle::Kind;
    const auto frameWith = [](std::optional<ShapeClipStyle> style) {
        VelotrineProject project;
        if (style) {
            TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
            if (style->kind == Kind::path)
                shape.kind = ClipKind::path;
            shape.shapeStyle = *style;
            shape.transform.width = 0.5;
            shape.transform.height = 0.5;
            project.timeline.clips = { shape };
        }
        QImage frame = filled(QSize(320, 180), QColor(40, 90, 160));
        QPainter painter(&frame);
        drawShapeOverlays(painter, 1, painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(320, 180)),
            QSizeF(320, 180), TrackKind::overlays);
        painter.end();
        return frame;
    };
    const QImage without = frameWith(std::nullopt);
    for (const Kind kind : { Kind::path, Kind::rectangle, Kind::ellipse, Kind::line }) {
        for (const char* transparent : { "#00000000", "#FFFFFF00", "clear" }) {
            SCOPED_TRACE(testing::Message() << int(kind) << " " << transparent);
            ShapeClipStyle style = ShapeClipStyle::solid(kind);
            style.fillHex = QString::fromLatin1(transparent);
            style.strokeHex = QString::fromLatin1(transparent);
            style.fillOpacity = 1;
            style.strokeOpacity = 1;
            style.strokeWidth = 12;
            if (kind == Kind::path) // a closed triangle
                style.pathPoints
                    = { PathPoint { 0.5, 0 }, PathPoint { 1, 1 }, PathPoint { 0, 1 }, PathPoint { 0.5, 0 } };
            EXPECT_EQ(frameWith(style), without);
        }
    }
    // A translucent colour keeps its own alpha under the opacity.
    ShapeClipStyle half = ShapeClipStyle::solid(Kind::rectangle);
    half.fillHex = QStringLiteral("#FFFFFF80");
    half.fillOpacity = 1;
    half.strokeOpacity = 0;
    const QColor centre = frameWith(half).pixelColor(160, 90);
    EXPECT_NEAR(centre.red(), (255 + 40) / 2, 3);
}

TEST(ExportShapeOverlay, penPathClosesOnlyWhenItsEndsMeet)
{
    const auto filledCentre = [](double gap) {
        VelotrineProject project;
        TimelineClip path = exportClip(ClipKind::path, TrackKind::overlays, 0, 10);
        ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        style.fillHex = QStringLiteral("#FFFFFF");
        style.fillOpacity = 1;
        style.strokeOpacity = 0;
        style.pathPoints
            = { PathPoint { gap, 0 }, PathPoint { 1, 0 }, PathPoint { 1, 1 }, PathPoint { 0, 1 }, PathPoint { 0, 0 } };
        style.pathPoints.removeLast();
        style.pathPoints.append(PathPoint { 0, gap });
        path.shapeStyle = style;
        path.transform.width = 0.5;
        path.transform.height = 0.5;
        project.timeline.clips = { path };
        QImage frame = filled(QSize(640, 360), Qt::black);
        QPainter painter(&frame);
        drawShapeOverlays(painter, 1, painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(640, 360)),
            QSizeF(640, 360), TrackKind::overlays);
        painter.end();
        return frame.pixelColor(320, 180) == QColor(Qt::white);
    };
    // The model's one rule (ends under 0.002 apart), as picking and the points editor use it.
    EXPECT_TRUE(filledCentre(0.0013)); // ends 0.0018 apart
    EXPECT_FALSE(filledCentre(0.0015)); // 0.0021 apart
    EXPECT_FALSE(filledCentre(0.00707)); // 0.01 apart: stroked only, as it is picked
    for (const double gap : { 0.0013, 0.0015, 0.00707 }) {
        const QList<PathPoint> points { PathPoint { gap, 0 }, PathPoint { 1, 0 }, PathPoint { 1, 1 },
            PathPoint { 0, 1 }, PathPoint { 0, gap } };
        EXPECT_EQ(ShapeClipStyle::isClosed(points), filledCentre(gap)) << gap;
    }
}

TEST(ExportKeyDisplay, chipsSitInARowCentredOnTheSettingsPoint)
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    VelotrineProject project;
    for (const QString& label : { QStringLiteral("⌘"), QStringLiteral("Shift") }) {
        InteractionEvent key;
        key.id = QUuid::createUuid();
        key.kind = InteractionEventKind::keyActivity;
        key.time = MediaTime { 1.0 };
        key.keyLabel = label;
        project.interactions.events.append(key);
    }
    project.keyDisplay.backgroundHex = QStringLiteral("#FF0000");
    project.keyDisplay.backgroundOpacity = 1;
    const auto row = [&](QSize size) {
        QImage frame = filled(size, Qt::black);
        QPainter painter(&frame);
        drawKeyDisplay(painter, 1.1, painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(size)), QSizeF(size));
        painter.end();
        return changedArea(frame, Qt::black);
    };
    const QFontMetricsF metrics(keyDisplayFont(project.keyDisplay, 1080));
    const double expected = metrics.horizontalAdvance(QStringLiteral("⌘"))
        + metrics.horizontalAdvance(QStringLiteral("Shift")) + 4 * 14 + 8;
    const QRect drawn = row(QSize(1920, 1080));
    EXPECT_NEAR(drawn.width(), expected, 2);
    EXPECT_NEAR(drawn.center().x(), 960, 2);
    EXPECT_NEAR(drawn.center().y(), 0.9 * 1080, 2);
    const QRect doubled = row(QSize(3840, 2160));
    EXPECT_NEAR(doubled.width(), 2 * drawn.width(), 6);
    EXPECT_EQ(row(QSize(1920, 1080)), drawn) << "the labels' kept measures, of each font its own";
    // A larger font at the same pad: measured anew.
    project.keyDisplay.fontSize *= 1.5;
    EXPECT_GT(row(QSize(1920, 1080)).width(), drawn.width() + 10);
    project.keyDisplay.visible = false;
    EXPECT_TRUE(row(QSize(1920, 1080)).isEmpty());
}

TEST(ExportTextOverlay, drawnOnItsOwnLaneInsideItsSpan)
{
    VelotrineProject project;
    TimelineClip caption = exportClip(ClipKind::caption, TrackKind::captions, 2, 3);
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("Hello export"));
    style.entrance = TextClipStyle::Motion::none;
    style.exit = TextClipStyle::Motion::none;
    caption.textStyle = style;
    project.timeline.clips = { caption };
    const ExportRenderSnapshot snapshot = painterSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(640, 360));
    const auto drawn = [&](double time, TrackKind lane) {
        QImage frame = filled(QSize(640, 360), Qt::black);
        QPainter painter(&frame);
        drawTextOverlays(painter, time, snapshot, QSizeF(640, 360), lane);
        painter.end();
        return !changedArea(frame, Qt::black).isEmpty();
    };
    EXPECT_TRUE(drawn(1.999, TrackKind::captions));
    EXPECT_TRUE(drawn(5.001, TrackKind::captions));
    EXPECT_FALSE(drawn(1.9989, TrackKind::captions));
    EXPECT_FALSE(drawn(3, TrackKind::overlays));
}

// A layer's opacity is its own times each enclosing group's, at most 32 groups up.
TEST(ExportLayerOpacity, groupsMultiplyTheirOpacityUpToThirtyTwoAncestors)
{
    struct Case {
        const char* name;
        int groups; // a chain of this many, each at `groupOpacity`
        double groupOpacity;
        double own;
        double expected;
    };
    const Case cases[] = {
        { "no group", 0, 0.5, 0.5, 0.5 },
        { "0.5 in a group at 0.5", 1, 0.5, 0.5, 0.25 },
        { "32 groups at 0.9", 32, 0.9, 1, std::pow(0.9, 32) },
        { "40 groups at 0.9: only the first 32 count", 40, 0.9, 1, std::pow(0.9, 32) },
        { "over 1 is held", 0, 1, 1.5, 1 },
    };
    for (const Case& c : cases) {
        QList<TimelineClip> clips;
        std::optional<QUuid> parent;
        for (int i = 0; i < c.groups; ++i) {
            TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 4);
            group.transform.opacity = c.groupOpacity;
            group.parentID = parent;
            parent = group.id;
            clips.append(group);
        }
        TimelineClip layer = exportClip(ClipKind::broll, TrackKind::overlays, 0, 4);
        layer.parentID = parent;
        layer.transform.opacity = c.own;
        clips.append(layer);
        EXPECT_NEAR(effectiveOpacity(layer.transform, layer.id, 1, clips), c.expected, 1e-9) << c.name;
    }
}

struct ShapeReachCase {
    const char* name;
    ShapeClipStyle::Kind kind;
    double strokeWidth;
    ShapeClipStyle::StrokeAlignment alignment;
    ShapeClipStyle::StrokeJoin join;
    double rotation;
    bool flipped;
    double feather;
};

// A layer above a moving one is left out where the frame did not change by its reach: every
// pixel a shape draws lies inside it, sharp miters, outside strokes, flips and turns included;
// a shape that may reach anywhere has none.
TEST_F(ExportLayerPainters, aShapeDrawsNothingOutsideItsReach)
{
    using Kind = ShapeClipStyle::Kind;
    using Align = ShapeClipStyle::StrokeAlignment;
    using Join = ShapeClipStyle::StrokeJoin;
    const QList<ShapeReachCase> cases {
        { "a turned star with sharp outside miters", Kind::star, 14, Align::outside, Join::sharp, 30, false, 0 },
        { "a flipped, turned arrow", Kind::arrow, 8, Align::center, Join::sharp, 70, true, 0 },
        { "a thick line", Kind::line, 24, Align::center, Join::round, 0, false, 0 },
        { "a turned pen path whose curves leave its box", Kind::path, 9, Align::center, Join::sharp, 45, false, 0 },
        { "a feathered rounded box with an outside stroke", Kind::roundedRectangle, 10, Align::outside, Join::sharp, 15,
            false, 0.3 },
        { "an unstroked polygon", Kind::polygon, 0, Align::center, Join::round, 10, false, 0 },
    };
    const QSize canvas(400, 300);
    for (const ShapeReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project;
        project.canvas.width = canvas.width();
        project.canvas.height = canvas.height();
        TimelineClip clip = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
        ShapeClipStyle style = ShapeClipStyle::solid(c.kind);
        style.strokeWidth = c.strokeWidth;
        style.strokeOpacity = 1;
        style.strokeAlignment = c.alignment;
        style.strokeJoin = c.join;
        style.feather = c.feather;
        if (c.kind == Kind::path) {
            clip.kind = ClipKind::path;
            style.pathPoints = { PathPoint { 0.1, 0.2, {}, PathTangent { 0.9, -0.8 } },
                PathPoint { 0.9, 0.8, PathTangent { 0.7, 0.9 }, {} }, PathPoint { 0.2, 0.9, {}, {} } };
        }
        clip.shapeStyle = style;
        clip.transform.x = 0.5;
        clip.transform.y = 0.5;
        clip.transform.width = 0.3;
        clip.transform.height = 0.25;
        clip.transform.rotation = c.rotation;
        clip.transform.flipHorizontal = c.flipped;
        project.timeline.clips = { clip };
        const ExportRenderSnapshot snapshot = painterSnapshotOf(project, package(), QSizeF(canvas));
        ASSERT_EQ(snapshot.shapeOverlays.size(), 1);
        const ShapeExportItem& item = snapshot.shapeOverlays.first();
        const std::optional<QRectF> reach = shapeItemReach(1, snapshot, QSizeF(canvas), item);
        ASSERT_TRUE(reach.has_value());
        QImage frame = filled(canvas, Qt::transparent);
        {
            QPainter painter(&frame);
            drawShapeItem(painter, 1, snapshot, QSizeF(canvas), item, {});
        }
        const QRect drawn = changedArea(frame, Qt::transparent);
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(reach->contains(QRectF(drawn)))
            << "reach " << reach->x() << "," << reach->y() << " " << reach->width() << "x" << reach->height()
            << " drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    }
    // A veil over the rest of the canvas, a blur of what lies under it, a tilted projection.
    const QList<std::function<void(TimelineClip&)>> anywhere {
        [](TimelineClip& c) { c.transform.invertMask = true; },
        [](TimelineClip& c) { c.shapeStyle->blurRadius = 0.8; },
        [](TimelineClip& c) { c.transform.rotateY = 20; },
    };
    for (qsizetype i = 0; i < anywhere.size(); ++i) {
        VelotrineProject project;
        project.canvas.width = canvas.width();
        project.canvas.height = canvas.height();
        TimelineClip clip = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
        clip.shapeStyle = ShapeClipStyle::solid(Kind::rectangle);
        anywhere[i](clip);
        project.timeline.clips = { clip };
        const ExportRenderSnapshot snapshot = painterSnapshotOf(project, package(), QSizeF(canvas));
        ASSERT_EQ(snapshot.shapeOverlays.size(), 1);
        EXPECT_FALSE(shapeItemReach(1, snapshot, QSizeF(canvas), snapshot.shapeOverlays.first())) << "case " << i;
    }
}

} // namespace
} // namespace velotrine
