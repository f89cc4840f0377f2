#include "Features/Export/ExportCompositor.h"
#include "Render/Backgrounds/BackgroundMediaReads.h"
#include "Render/Backgrounds/ExportBackground.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include "Core/Models/VelotrineProject.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/AtOnce.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <vector>

namespace velotrine {
namespace {

using namespace ExportFrameRenderer;
using test::exportMedia;

TimelineClip screenClip(
    std::optional<QUuid> mediaID, double start, double duration, ClipKind kind = ClipKind::screenVideo)
{
    return test::exportClip(kind, TrackKind::screen, start, duration, mediaID);
}

// A raw 320 x 180 canvas whose background is `media`, of `kind`.
CanvasSettings backgroundCanvas(CanvasSettings::BackgroundKind kind, const MediaReference& media)
{
    CanvasSettings canvas = CanvasSettings::rawDefault();
    canvas.width = 320;
    canvas.height = 180;
    canvas.backgroundKind = kind;
    canvas.backgroundMediaID = media.id;
    return canvas;
}

const QColor kQuadrants[4] = { QColor(230, 30, 30), QColor(30, 200, 30), QColor(30, 30, 230), QColor(230, 220, 30) };

// Red, green, blue and yellow quadrants (top left, top right, bottom left, bottom right), with
// the frame number as 12 white or black cells in the top-left corner (x < 0.2).
QImage quadrantFrame(QSize size, int frameIndex)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, kQuadrants[0]);
    painter.fillRect(w, 0, size.width() - w, h, kQuadrants[1]);
    painter.fillRect(0, h, w, size.height() - h, kQuadrants[2]);
    painter.fillRect(w, h, size.width() - w, size.height() - h, kQuadrants[3]);
    const int cell = size.width() / 80;
    for (int bit = 0; bit < 12; ++bit) {
        const bool on = (frameIndex >> (11 - bit)) & 1;
        painter.fillRect(cell * (1 + bit), size.height() / 8, cell, cell * 2, on ? Qt::white : Qt::black);
    }
    return image;
}

void writeQuadrantMovie(const QString& path, QSize size, int frames)
{
    MovieWriterSettings settings;
    settings.container = MovieContainer::mp4;
    VideoEncoderSettings video;
    video.width = size.width();
    video.height = size.height();
    video.bitRate = 8'000'000;
    settings.video = video;
    MovieWriter writer(path, settings);
    for (int frame = 0; frame < frames; ++frame)
        writer.writeVideo(quadrantFrame(size, frame), frame / 30.0);
    writer.finish();
}

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

ExportRenderSnapshot renderingSnapshotOf(const VelotrineProject& project, const QString& package, QSizeF size,
    ExportSettings::QualityProfile quality = ExportSettings::QualityProfile::high)
{
    return ExportRenderSnapshot::make(
        project, package, size, 1, VideoFrameOrientation::Affine::identity(), {}, {}, quality, 30);
}

class ExportFrameRendering : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        QDir(m_package.path()).mkpath("Media");
        clearFrameCaches();
    }
    // A 1280 x 720 quadrant recording in the package, the first frame of it decoded, and the
    // project showing it on a polished canvas from 0 to 10 s.
    std::optional<QImage> quadrantRecording(VelotrineProject& project)
    {
        writeQuadrantMovie(m_package.filePath("Media/screen.mp4"), kRecordingSize, 3);
        const MediaReference screen = exportMedia("Media/screen.mp4", kRecordingSize);
        project.media = { screen };
        project.canvas = CanvasSettings::polishedDefault();
        project.timeline.clips = { screenClip(screen.id, 0, 10) };
        VideoFrameDecoder decoder(m_package.filePath("Media/screen.mp4"));
        const std::optional<DecodedVideoFrame> decoded = decoder.frameAt(0, FrameSelection::atOrBefore);
        return decoded ? std::optional<QImage>(decoded->image) : std::nullopt;
    }

    static constexpr QSize kRecordingSize { 1280, 720 };
    QTemporaryDir m_package;
};

TEST_F(ExportFrameRendering, zoomedPlateShowsOnlyTheWindowInsideItsRoundedFrame)
{
    VelotrineProject project;
    const std::optional<QImage> decoded = quadrantRecording(project);
    ASSERT_TRUE(decoded);
    project.canvas.shadowOpacity = 0;
    const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(1920, 1080));

    ZoomLayout::Frame zoom;
    zoom.scale = 2;
    zoom.windowMinX = 0.25;
    zoom.windowMinY = 0;
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(renderFastPlate(&*decoded, frame, 0.5, snapshot, zoom)) << "a rounded plate needs the mask";
    renderCPU(&*decoded, frame, 0.5, snapshot, {}, zoom);

    const CanvasPresentationLayout::Result layout
        = presentationLayout(project.canvas, QSizeF(1920, 1080), QSizeF(kRecordingSize));
    const QRectF plate = scaledScreenRect(layout, project.canvas);
    const QColor background(0x1C, 0x1C, 0x1E);
    // Left half of the plate: the right part of the red quadrant; right half: green.
    EXPECT_TRUE(near(frame.pixelColor(plate.left() + plate.width() * 0.25, plate.center().y()), kQuadrants[0]));
    EXPECT_TRUE(near(frame.pixelColor(plate.left() + plate.width() * 0.75, plate.center().y()), kQuadrants[1]));
    // Nothing of the lower quadrants or of the frame code (left of 0.2) anywhere in the plate.
    int stray = 0;
    for (int y = int(plate.top()) + 2; y < int(plate.bottom()) - 2; y += 7) {
        for (int x = int(plate.left()) + 2; x < int(plate.right()) - 2; x += 7) {
            const QColor c = frame.pixelColor(x, y);
            if (!near(c, kQuadrants[0], 40) && !near(c, kQuadrants[1], 40))
                ++stray;
        }
    }
    EXPECT_LE(stray, 3) << "only the red-green seam may blend";
    // Nothing spills outside the plate, and its rounded corner shows the background.
    EXPECT_EQ(frame.pixelColor(int(plate.left()) - 3, int(plate.center().y())), background);
    EXPECT_EQ(frame.pixelColor(int(plate.center().x()), int(plate.bottom()) + 3), background);
    EXPECT_EQ(frame.pixelColor(20, 20), background);
    EXPECT_EQ(frame.pixelColor(int(plate.left()) + 1, int(plate.top()) + 1), background);
    EXPECT_TRUE(near(frame.pixelColor(int(plate.left()) + 20, int(plate.top()) + 20), kQuadrants[0]));

    // The same frame on a plain rectangle takes the fast path, which agrees inside the plate.
    project.canvas.cornerRadius = 0;
    project.timeline.clips.first().transform.maskShape = LayerTransform::MaskShape::rectangle;
    const ExportRenderSnapshot fast = renderingSnapshotOf(project, m_package.path(), QSizeF(1920, 1080));
    QImage fastFrame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(renderFastPlate(&*decoded, fastFrame, 0.5, fast, zoom));
    QImage cpuFrame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    renderCPU(&*decoded, cpuFrame, 0.5, fast, {}, zoom);
    for (const QPointF point : { plate.center(), QPointF(plate.left() + 5, plate.top() + 5),
             QPointF(plate.right() - 5, plate.bottom() - 5), QPointF(plate.left() - 3, plate.top() - 3) })
        EXPECT_TRUE(near(fastFrame.pixelColor(point.toPoint()), cpuFrame.pixelColor(point.toPoint()), 6)) << point.x();
}

TEST_F(ExportFrameRendering, zoomBlocksDriveTheCompositorsCamera)
{
    VelotrineProject project;
    const std::optional<QImage> decoded = quadrantRecording(project);
    ASSERT_TRUE(decoded);
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 10 } };
    zoom.strength = 1 / 1.35; // magnification 2
    zoom.targetX = 0.5;
    zoom.targetY = 0;
    project.timeline.zooms = { zoom };
    const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(1920, 1080));

    const ZoomLayout::Frame camera = composedZoomFrame(5, snapshot);
    EXPECT_NEAR(camera.scale, 2, 1e-6);
    EXPECT_NEAR(camera.windowMinX, 0.25, 1e-6);
    EXPECT_NEAR(camera.windowMinY, 0, 1e-6);
    EXPECT_DOUBLE_EQ(composedZoomFrame(11, snapshot).scale, 1);

    ExportCompositor compositor;
    FrameRequest request;
    request.compositionSeconds = 5;
    request.sourceFrames = { { 1, *decoded } };
    request.snapshot = ExportInstruction::sharedSnapshot(
        std::make_shared<const ExportInstruction>(CompositionTimeRange { 0, 6000 }, snapshot));
    const QImage composed = compositor.render(request);
    QImage expected(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    renderCPU(&*decoded, expected, 5, snapshot, {}, camera);
    EXPECT_EQ(composed, expected);
}

TEST_F(ExportFrameRendering, transitionHalfWayDrawsBothPlates)
{
    QImage red(64, 36, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 0, 0));
    QImage blue(64, 36, QImage::Format_ARGB32_Premultiplied);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(red.save(m_package.filePath("Media/a.png")));
    ASSERT_TRUE(blue.save(m_package.filePath("Media/b.png")));

    VelotrineProject project;
    const MediaReference a = exportMedia("Media/a.png", QSize(64, 36));
    const MediaReference b = exportMedia("Media/b.png", QSize(64, 36));
    project.media = { a, b };
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 320;
    project.canvas.height = 180;
    const TimelineClip first = screenClip(a.id, 0, 2, ClipKind::freezeFrame);
    const TimelineClip second = screenClip(b.id, 2, 2, ClipKind::freezeFrame);
    project.timeline.clips = { first, second };
    project.timeline.transitions = { test::exportDissolve(first.id, second.id, 1) };
    const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(320, 180));

    QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(renderFastPlate(nullptr, frame, 2.0, snapshot)) << "transitions are drawn by the general path";
    renderCPU(nullptr, frame, 2.0, snapshot, {});
    const QColor middle = frame.pixelColor(160, 90);
    EXPECT_GT(middle.red(), 40);
    EXPECT_GT(middle.blue(), 40);

    renderCPU(nullptr, frame, 1.0, snapshot, {});
    EXPECT_TRUE(near(frame.pixelColor(160, 90), QColor(255, 0, 0), 3));
    renderCPU(nullptr, frame, 3.0, snapshot, {});
    EXPECT_TRUE(near(frame.pixelColor(160, 90), QColor(0, 0, 255), 3));
}

TEST_F(ExportFrameRendering, loopingVideoBackgroundShowsTheFrameOfItsOwnTime)
{
    TestPatternOptions options;
    options.size = QSize(320, 180);
    options.durationSeconds = 10;
    options.keyframeInterval = 60;
    writeTestPattern(m_package.filePath("Media/loop.mp4"), options);

    VelotrineProject project;
    const MediaReference loop = exportMedia("Media/loop.mp4", QSize(320, 180), 10);
    project.media = { loop };
    project.canvas = backgroundCanvas(CanvasSettings::BackgroundKind::video, loop);
    ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(320, 180));

    std::optional<QImage> picture = backgroundPicture(snapshot.canvas, 12, snapshot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(testPatternFrameIndex(*picture), 60);
    picture = backgroundPicture(snapshot.canvas, -1, snapshot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(testPatternFrameIndex(*picture), 270);

    // Drawn on the canvas through the CPU path, at the canvas size.
    QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
    renderCPU(nullptr, frame, 12, snapshot, {});
    EXPECT_EQ(testPatternFrameIndex(frame), 60);

    snapshot.canvas.backgroundVideoLoop = false;
    picture = backgroundPicture(snapshot.canvas, 12, snapshot);
    ASSERT_TRUE(picture);
    EXPECT_EQ(testPatternFrameIndex(*picture), 299);

    // A missing file leaves the colour fill.
    QFile::remove(m_package.filePath("Media/loop.mp4"));
    clearFrameCaches();
    renderCPU(nullptr, frame, 12, snapshot, {});
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(0, 0, 0));
}

TEST(ExportBackground, videoTimeAndBlurAmounts)
{
    struct Case {
        double time, duration;
        bool loop;
        double expected;
    };
    const Case cases[] = {
        { 12, 10, false, 9.999 },
        { 12, 10, true, 2 },
        { -1, 10, true, 9 },
        { 5, 0, false, 0 },
        { 2.0005, 0, true, 0.0005 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(backgroundVideoTime(c.time, c.duration, c.loop), c.expected, 1e-9) << c.time << " " << c.duration;

    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    picture.setPixelColor(20, 20, Qt::white);
    EXPECT_EQ(blurBackgroundImage(picture, 0.0005), picture);
    EXPECT_NE(blurBackgroundImage(picture, 0.5), picture);
    EXPECT_EQ(blurBackgroundImage(picture, 3), blurBackgroundImage(picture, 1));
}

TEST(FrameCaches, keysAreScopedByPackage)
{
    EXPECT_EQ(scopedFrameCacheKey(std::nullopt, "s:Media/a.mov@3"), QStringLiteral("s:Media/a.mov@3"));
    EXPECT_EQ(scopedFrameCacheKey(QStringLiteral("/p/x.zephyrcut"), "s:Media/a.mov@3"),
        QStringLiteral("/p/x.zephyrcut|s:Media/a.mov@3"));
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

using namespace ExportFrameRenderer;

// An unpolished canvas, one plain rectangular screen clip and a grey source: the frame the
// fast path draws; each case changes one thing that makes it decline.
TEST(ExportFastPlate, declinesWhatItCannotDrawExactly)
{
    const auto baseProject = [] {
        VelotrineProject project;
        project.canvas = CanvasSettings::rawDefault();
        project.canvas.width = 640;
        project.canvas.height = 360;
        TimelineClip screen = screenClip(std::nullopt, 0, 10);
        screen.transform.maskShape = LayerTransform::MaskShape::rectangle;
        project.timeline.clips = { screen };
        return project;
    };
    const auto pose = [](VelotrineProject& p) -> LayerTransform& { return p.timeline.clips.first().transform; };
    QImage source(320, 180, QImage::Format_ARGB32_Premultiplied);
    source.fill(QColor(90, 90, 90));

    struct Case {
        const char* what;
        std::function<void(VelotrineProject&)> change;
        bool declines;
    };
    const Case cases[] = {
        { "plain frame", [](VelotrineProject&) {}, false },
        { "clipped canvas", [](VelotrineProject& p) { p.canvas.clipContent = true; }, true },
        { "background corners", [](VelotrineProject& p) { p.canvas.backgroundCornerRadius = 1; }, true },
        { "image background",
            [](VelotrineProject& p) { p.canvas.backgroundKind = CanvasSettings::BackgroundKind::image; }, true },
        { "blur background drawn as colour",
            [](VelotrineProject& p) { p.canvas.backgroundKind = CanvasSettings::BackgroundKind::blur; }, false },
        { "active shape",
            [](VelotrineProject& p) {
                TimelineClip shape = screenClip(std::nullopt, 0, 0.9995, ClipKind::shape);
                shape.track = TrackKind::overlays;
                p.timeline.clips.append(shape);
            },
            true },
        { "active webcam",
            [](VelotrineProject& p) {
                const MediaReference camera = exportMedia("Media/camera.mov", QSize(320, 180), 10);
                p.media.append(camera);
                p.timeline.clips.append(
                    test::exportClip(ClipKind::cameraVideo, TrackKind::camera, 0.9995, 3, camera.id));
            },
            true },
        { "active video overlay",
            [](VelotrineProject& p) {
                const MediaReference broll = exportMedia("Media/broll.mov", QSize(320, 180), 10);
                p.media.append(broll);
                p.timeline.clips.append(test::exportClip(ClipKind::broll, TrackKind::broll, 0, 1, broll.id));
            },
            true },
        { "video overlay elsewhere",
            [](VelotrineProject& p) {
                const MediaReference broll = exportMedia("Media/broll.mov", QSize(320, 180), 10);
                p.media.append(broll);
                p.timeline.clips.append(test::exportClip(ClipKind::broll, TrackKind::broll, 5, 1, broll.id));
            },
            false },
        { "rounded mask", [&](VelotrineProject& p) { pose(p).maskShape = LayerTransform::MaskShape::rounded; }, true },
        { "feather", [&](VelotrineProject& p) { pose(p).maskFeather = 0.01; }, true },
        { "tilt 0.05", [&](VelotrineProject& p) { pose(p).rotateY = 0.05; }, false },
        { "tilt 0.06", [&](VelotrineProject& p) { pose(p).rotateY = 0.06; }, true },
        { "rotation", [&](VelotrineProject& p) { pose(p).rotation = 3; }, true },
        { "opacity", [&](VelotrineProject& p) { pose(p).opacity = 0.5; }, true },
        { "frame fill", [&](VelotrineProject& p) { pose(p).frameFillHex = QStringLiteral("#FF0000"); }, true },
        { "path mask", [&](VelotrineProject& p) { pose(p).maskShape = LayerTransform::MaskShape::path; }, true },
        { "look elsewhere",
            [](VelotrineProject& p) {
                TimelineClip later = screenClip(std::nullopt, 20, 5);
                later.look.contrast = 0.3;
                p.timeline.clips.append(later);
            },
            true },
        { "polished shadow 0.01",
            [](VelotrineProject& p) {
                p.canvas.isPolished = true;
                p.canvas.cornerRadius = 0;
                p.canvas.shadowOpacity = 0.01;
            },
            false },
        { "polished shadow 0.02",
            [](VelotrineProject& p) {
                p.canvas.isPolished = true;
                p.canvas.cornerRadius = 0;
                p.canvas.shadowOpacity = 0.02;
            },
            true },
    };
    for (const Case& c : cases) {
        VelotrineProject project = baseProject();
        c.change(project);
        const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, "/tmp/none.zephyrcut", QSizeF(640, 360));
        QImage frame(640, 360, QImage::Format_ARGB32_Premultiplied);
        frame.fill(QColor(1, 2, 3));
        const bool drawn = renderFastPlate(&source, frame, 1.0, snapshot);
        EXPECT_EQ(drawn, !c.declines) << c.what;
        if (c.declines)
            EXPECT_EQ(frame.pixelColor(320, 180), QColor(1, 2, 3)) << c.what << ": touched before declining";
        else
            EXPECT_TRUE(near(frame.pixelColor(320, 180), QColor(90, 90, 90), 2)) << c.what;
    }
}

TEST(ExportFastPlate, frameMaskTest)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::rawDefault();
    TimelineClip screen = screenClip(std::nullopt, 0, 10);
    const QSizeF size(1920, 1080);
    const auto needsMask = [&](const LayerTransform& pose, double layoutCorner) {
        project.timeline.clips = { screen };
        project.timeline.clips.first().transform = pose;
        const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, "/tmp/none.zephyrcut", size);
        CanvasPresentationLayout::Result layout = presentationLayout(project.canvas, size, size);
        layout.cornerRadius = layoutCorner;
        return screenPlateRequiresFrameMask(snapshot, 1.0, size, layout);
    };
    LayerTransform full;
    full.maskShape = LayerTransform::MaskShape::rectangle;
    EXPECT_FALSE(needsMask(full, 0.5));
    EXPECT_TRUE(needsMask(full, 0.6));
    LayerTransform posed = full;
    posed.width = 0.5;
    posed.cornerRadius = 0.0002;
    EXPECT_FALSE(needsMask(posed, 0));
    // A posed rectangle has the layout's corners scaled to it, as the general path draws them.
    EXPECT_TRUE(needsMask(posed, 20));
    EXPECT_FALSE(needsMask(posed, 0.9)) << "0.45 at half the screen's width is square";
    posed.cornerRadius = 0.001;
    EXPECT_TRUE(needsMask(posed, 0));
    LayerTransform circle = posed;
    circle.maskShape = LayerTransform::MaskShape::circle;
    EXPECT_TRUE(needsMask(circle, 0));
    LayerTransform path = posed;
    path.maskShape = LayerTransform::MaskShape::path;
    EXPECT_FALSE(needsMask(path, 0));
    project.timeline.clips.clear();
    EXPECT_FALSE(
        screenPlateRequiresFrameMask(renderingSnapshotOf(project, "/tmp/none.zephyrcut", size), 1.0, size, {}));
}

TEST_F(ExportFrameRendering, reversedScreenStillsDecodeOncePerFrameIndex)
{
    TestPatternOptions options;
    options.size = QSize(320, 180);
    options.durationSeconds = 4;
    writeTestPattern(m_package.filePath("Media/screen.mp4"), options);
    VelotrineProject project;
    const MediaReference screen = exportMedia("Media/screen.mp4", QSize(320, 180), 4);
    project.media = { screen };
    TimelineClip reversed = screenClip(screen.id, 0, 4);
    reversed.isReversed = true;
    project.timeline.clips = { reversed };
    const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(320, 180));

    // Timeline 1.0 s of a reversed 4 s clip shows source 3.0 s: frame index 90 at 30 per second.
    const std::optional<QImage> still = sampledScreenFrame(reversed, 1.0, snapshot);
    ASSERT_TRUE(still);
    EXPECT_EQ(testPatternFrameIndex(*still), 90);
    const QString key = scopedFrameCacheKey(m_package.path(), QStringLiteral("s:Media/screen.mp4@90"));
    EXPECT_TRUE(videoOverlayFrameCache().get(key));
    const std::size_t misses = videoOverlayFrameCache().misses();
    EXPECT_TRUE(sampledScreenFrame(reversed, 1.01, snapshot)); // still index 90
    EXPECT_EQ(videoOverlayFrameCache().misses(), misses);

    // A package path that leaves the package is missing media.
    project.media.first().relativePath = "../outside.mp4";
    EXPECT_FALSE(sampledScreenFrame(reversed, 1.0, renderingSnapshotOf(project, m_package.path(), QSizeF(320, 180))));
}

// A background picture is read once however often the canvas asks for it, and a background
// whose path leaves the package is missing on both roads: the colour alone.
TEST_F(ExportFrameRendering, aBackgroundPictureIsReadOnceAndOneOutsideThePackageIsMissing)
{
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(m_package.filePath("Media/red.png")));
    QTemporaryDir outside;
    ASSERT_TRUE(red.save(QDir(outside.path()).filePath("red.png")));
    struct Case {
        const char* name;
        QString relative;
        bool shown;
    };
    const Case cases[] = {
        { "in the package", QStringLiteral("Media/red.png"), true },
        { "outside it", QDir(m_package.path()).relativeFilePath(QDir(outside.path()).filePath("red.png")), false },
    };
    for (const Case& c : cases) {
        clearFrameCaches();
        VelotrineProject project;
        const MediaReference picture = exportMedia(c.relative, QSize(40, 30));
        project.media = { picture };
        project.canvas = backgroundCanvas(CanvasSettings::BackgroundKind::image, picture);
        project.canvas.backgroundColorHex = QStringLiteral("#0000FF");
        const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(320, 180));
        EXPECT_EQ(backgroundPicture(snapshot.canvas, 0, snapshot).has_value(), c.shown) << c.name;

        const std::function<void()> arrived = [] {};
        const std::uint64_t runs = backgroundReadCounts().readerRuns;
        clearFrameCaches();
        for (int reload = 0; reload < 3; ++reload) {
            backgroundPicture(snapshot.canvas, 0, snapshot, &arrived);
            QThreadPool::globalInstance()->waitForDone(20000);
            const std::optional<QImage> later = backgroundPicture(snapshot.canvas, 0, snapshot, &arrived);
            EXPECT_EQ(later.has_value(), c.shown) << c.name;
            if (later) {
                EXPECT_EQ(later->pixelColor(20, 15), QColor(Qt::red)) << c.name;
            }
        }
        EXPECT_EQ(backgroundReadCounts().readerRuns - runs, c.shown ? 1u : 0u) << c.name << ": read once";

        QImage frame(320, 180, QImage::Format_ARGB32_Premultiplied);
        renderCPU(nullptr, frame, 0, snapshot, {});
        EXPECT_EQ(frame.pixelColor(160, 90), c.shown ? QColor(Qt::red) : QColor(Qt::blue)) << c.name;
    }
}

// An export draws several frames at once and names each kept underlay by its background
// picture's identity: frames that all missed the picture, plain or blurred, or too large for the
// background cache and kept as a still alone, still go on with one.
TEST_F(ExportFrameRendering, framesReadingABackgroundPictureAtOnceAllGetTheOneKept)
{
    struct Case {
        QSize size;
        double blur;
    };
    const Case cases[] = { { QSize(640, 360), 0 }, { QSize(640, 360), 0.4 }, { QSize(2400, 1000), 0 } };
    for (const Case& c : cases) {
        clearFrameCaches();
        QImage cyan(c.size, QImage::Format_RGB32);
        cyan.fill(Qt::darkCyan);
        ASSERT_TRUE(cyan.save(m_package.filePath("Media/cyan.png")));
        VelotrineProject project;
        const MediaReference picture = exportMedia("Media/cyan.png", c.size);
        project.media = { picture };
        project.canvas = backgroundCanvas(CanvasSettings::BackgroundKind::image, picture);
        project.canvas.backgroundMediaBlur = c.blur;
        const ExportRenderSnapshot snapshot = renderingSnapshotOf(project, m_package.path(), QSizeF(320, 180));
        const std::vector<qint64> identities = test::resultsAtOnce<qint64>(
            4, [&](int) { return backgroundPicture(snapshot.canvas, 0, snapshot).value_or(QImage()).cacheKey(); });
        const std::optional<QImage> kept = backgroundPicture(snapshot.canvas, 0, snapshot);
        ASSERT_TRUE(kept) << c.size.width() << " blur " << c.blur;
        for (const qint64 identity : identities)
            EXPECT_EQ(identity, kept->cacheKey()) << c.size.width() << " blur " << c.blur;
    }
}

} // namespace
} // namespace velotrine
