#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewViewGestures.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Core/Utilities/PaintPathReads.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velotrine::test {
namespace {

PreviewLoader::Environment pictureStageEnvironment()
{
    return { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
        [](std::function<std::function<void()>()>) {} };
}

// A stage 1400 x 594 points: a 1920 x 1080 canvas is shown 960 x 540.
TimelineClip solidRectangle(const QString& hex, double side = 0)
{
    return solidShapeClip(ShapeClipStyle::Kind::rectangle, hex, side);
}

class PreviewStagePictureTest : public ::testing::Test {
protected:
    PreviewStagePictureTest() { stage.resize(1400, 594); }

    static VelotrineProject project()
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.clipContent = true;
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project.canvas.backgroundColorHex = QStringLiteral("#FF0000");
        project.canvas.backgroundCornerRadius = 40;
        return project;
    }

    void show(const std::optional<VelotrineProject>& project)
    {
        PreviewPlayerInputs inputs = base;
        inputs.packageURL = package.path();
        inputs.project = project;
        stage.setInputs(inputs);
        shot = stage.grab().toImage();
        // Background and layer pictures are read on the thread pool, never in the paint: once
        // they are in, the stage shows them. A picture that arrives can ask for the next (a
        // blurred background after its read), so this settles until a paint asks for nothing.
        for (int round = 0; round < 50; ++round) {
            QThreadPool::globalInstance()->waitForDone(20000);
            QCoreApplication::processEvents();
            const QImage again = stage.grab().toImage();
            const bool settled = again == shot && QThreadPool::globalInstance()->activeThreadCount() == 0;
            shot = again;
            if (settled && round > 0)
                break;
        }
    }

    // The canvas picture's pixel at a point of the canvas (stage points from its corner).
    QColor at(double x, double y) const
    {
        const QImage& image = stage.canvasImage();
        const QRectF placed = stage.canvasImageRect();
        const double scale = image.width() / placed.width();
        const QPointF p = (stage.geometry().fitted.topLeft() + QPointF(x + 0.5, y + 0.5) - placed.topLeft()) * scale;
        return image.pixelColor(int(p.x()), int(p.y()));
    }

    // Red on the left half, blue on the right.
    QString writePicture(const QString& relativePath, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
        const QString path = QDir(package.path()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        picture.save(path);
        return path;
    }

    QTemporaryDir package;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewPlayer stage { session, pictureStageEnvironment() };
    PreviewPlayerInputs base;
    QImage shot;
};

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The background is the renderer's: one row per rule, each with its probes.
TEST_F(PreviewStagePictureTest, theBackgroundFollowsItsKindColourAndCorners)
{
    using Kind = CanvasSettings::BackgroundKind;
    const QColor clear(0, 0, 0, 0);
    const QColor red(255, 0, 0);
    // The system grey at 0.35 and at 0.2.
    const QColor darker(142, 142, 147, 89);
    const QColor lighter(142, 142, 147, 51);
    const QColor centreOfGradient = [] {
        CanvasGradientSpec gradient;
        gradient.kind = CanvasGradientSpec::Kind::linear;
        gradient.stops = { { QStringLiteral("#FF0000"), 0 }, { QStringLiteral("#0000FF"), 1 } };
        return CanvasGradientPainter::cachedBackground(gradient, QSize(960, 540), GradientLook::onScreen)
            .pixelColor(480, 270);
    }();
    writePicture(QStringLiteral("Media/picture.png"), QSize(40, 30));
    const MediaReference picture = exportMedia(QStringLiteral("Media/picture.png"), QSize(40, 30));
    writePicture(QStringLiteral("Media/wallpaper.png"), QSize(400, 300));
    TestPatternOptions pattern;
    pattern.size = QSize(320, 180);
    pattern.durationSeconds = 2;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    writeTestPattern(QDir(package.path()).filePath(QStringLiteral("Media/movie.mov")), pattern);
    const MediaReference movie = exportMedia(QStringLiteral("Media/movie.mov"), QSize(320, 180), 2);
    const std::uint64_t paintReadsBefore = PaintPathReads::count();
    const MediaReference wallpaper = exportMedia(QStringLiteral("Media/wallpaper.png"), QSize(400, 300));

    struct Probe {
        double x;
        double y;
        std::function<bool(const QColor&)> holds;
        const char* what;
    };
    const auto is = [&](QColor expected) { return [expected](const QColor& c) { return near(c, expected); }; };
    const auto redder = [](const QColor& c) { return c.alpha() == 255 && c.red() > 200 && c.blue() < 60; };
    const auto bluer = [](const QColor& c) { return c.alpha() == 255 && c.blue() > 200 && c.red() < 60; };
    const auto mixed = [](const QColor& c) { return c.alpha() == 255 && c.red() > 60 && c.blue() > 60; };
    const auto grey = [](const QColor& c) { return near(c, kTestPatternBackground, 8); };
    struct Row {
        const char* name;
        std::function<void(VelotrineProject&)> change; // none: no project
        QList<Probe> probes;
    };
    const QList<Row> rows = {
        { "a 40-pixel radius of a 1080 canvas shown 540 high is 20 points", [](VelotrineProject&) {},
            { { 4, 4, is(clear), "outside the corner" }, { 9, 9, is(red), "inside the corner" },
                { 480, 270, is(red), "the colour" }, { 955, 535, is(clear), "every corner" } } },
        { "no project: #1C1C1E, square", {},
            { { 0, 0, is(QColor(0x1C, 0x1C, 0x1E)), "the corner" },
                { 480, 270, is(QColor(0x1C, 0x1C, 0x1E)), "the colour" } } },
        { "an unreadable colour is black, still rounded",
            [](VelotrineProject& p) { p.canvas.backgroundColorHex.clear(); },
            { { 4, 4, is(clear), "the corner" }, { 480, 270, is(Qt::black), "black" } } },
        { "the views' reader: a signed run does not read",
            [](VelotrineProject& p) { p.canvas.backgroundColorHex = QStringLiteral("+00FF00"); },
            { { 480, 270, is(Qt::black), "black, not green" } } },
        { "blur paints the solid colour",
            [](VelotrineProject& p) {
                p.canvas.backgroundKind = Kind::blur;
                p.canvas.backgroundColorHex = QStringLiteral("#00FF00");
            },
            { { 480, 270, is(Qt::green), "green" } } },
        { "none with the solid kind fills nothing",
            [](VelotrineProject& p) { p.canvas.backgroundColorHex = QStringLiteral("none"); },
            { { 480, 270, is(clear), "transparent" } } },
        { "transparent is the checkerboard, square",
            [](VelotrineProject& p) { p.canvas.backgroundKind = Kind::transparent; },
            { { 4, 4, is(darker), "the corner square is not cut" }, { 13, 4, is(lighter), "column 1, row 0" },
                { 25, 4, is(darker), "column 2" }, { 4, 13, is(lighter), "row 1" },
                { 13, 13, is(darker), "column 1, row 1" } } },
        { "a gradient in its on-screen look, rounded",
            [](VelotrineProject& p) {
                p.canvas.backgroundKind = Kind::gradient;
                p.canvas.gradientSpec.kind = CanvasGradientSpec::Kind::linear;
                p.canvas.gradientSpec.stops = { { QStringLiteral("#FF0000"), 0 }, { QStringLiteral("#0000FF"), 1 } };
            },
            { { 4, 4, is(clear), "the corner" }, { 480, 270, is(centreOfGradient), "the gradient" } } },
        { "an image fills the canvas by its aspect over the colour",
            [&](VelotrineProject& p) {
                p.media = { picture };
                p.canvas.backgroundKind = Kind::image;
                p.canvas.backgroundMediaID = picture.id;
                p.canvas.backgroundMediaBlur = 0;
                p.canvas.backgroundColorHex = QStringLiteral("#00FF00");
            },
            { { 20, 270, redder, "no bar at the side" }, { 940, 270, bluer, "the right half" },
                { 470, 2, redder, "cut above, not barred" }, { 4, 4, is(clear), "rounded" } } },
        { "a video background shows its frame of the time",
            [&](VelotrineProject& p) {
                p.media = { movie };
                p.canvas.backgroundKind = Kind::video;
                p.canvas.backgroundMediaID = movie.id;
                p.canvas.backgroundColorHex = QStringLiteral("#00FF00");
            },
            { { 480, 120, grey, "the pattern's grey, not the colour" }, { 4, 4, is(clear), "rounded" } } },
        { "a wallpaper likewise, blurred",
            [&](VelotrineProject& p) {
                p.media = { wallpaper };
                p.canvas.backgroundKind = Kind::wallpaper;
                p.canvas.backgroundMediaID = wallpaper.id;
                p.canvas.backgroundMediaBlur = 1;
            },
            { { 480, 270, mixed, "the halves blend across the middle" }, { 240, 270, redder, "red on the left" },
                { 720, 270, bluer, "blue on the right" } } },
    };
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        std::optional<VelotrineProject> shown;
        if (row.change) {
            shown = project();
            row.change(*shown);
        }
        show(shown);
        ASSERT_FALSE(stage.canvasImage().isNull()) << row.name;
        EXPECT_EQ(stage.geometry().fitted.size(), QSizeF(960, 540));
        for (const Probe& probe : row.probes) {
            const QColor c = at(probe.x, probe.y);
            EXPECT_TRUE(probe.holds(c)) << row.name << ": " << probe.what << " at (" << probe.x << ", " << probe.y
                                        << ") is " << c.name(QColor::HexArgb).toStdString();
        }
        if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
            shot.save(QDir(out).filePath(QStringLiteral("stage-background-%1.png").arg(index)));
    }
    EXPECT_EQ(PaintPathReads::count(), paintReadsBefore) << "no decode or file read inside the stage's paint";
}

// The nearest keyframe ghost's picture is drawn by the renderer at the ghost's time, faded;
// the layer itself stays where the playhead poses it.
TEST_F(PreviewStagePictureTest, theFirstGhostShowsTheLayerFadedAtItsKeyframe)
{
    VelotrineProject shown = project();
    shown.canvas.backgroundColorHex = QStringLiteral("#000000");
    shown.canvas.backgroundCornerRadius = 0;
    TimelineClip shape = solidRectangle(QStringLiteral("#FF0000"));
    shape.keyframes = exportLeftThenRight(2, QSizeF(0.2, 0.2));
    shown.timeline.clips = { shape };
    base.showKeyframeGhost = true;
    base.keyframeGhostCount = 1;
    base.selectedClipIDs = { shape.id };
    show(shown);

    ASSERT_EQ(stage.keyframeGhosts().size(), 1);
    EXPECT_EQ(stage.keyframeGhosts().first().label, QStringLiteral("Next key"));
    ASSERT_EQ(stage.keyframeGhostPictures().size(), 1);
    EXPECT_EQ(stage.keyframeGhostPictures().first().kind, FrameLayerKind::shape);
    EXPECT_TRUE(near(at(0.25 * 960, 270), QColor(255, 0, 0))) << "the layer at the playhead";
    EXPECT_TRUE(near(at(0.75 * 960, 270), QColor(82, 0, 0), 4)) << "its ghost at 0.32";
    EXPECT_TRUE(near(at(0.5 * 960, 270), QColor(0, 0, 0))) << "nothing between";
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("stage-ghost.png")));

    base.showKeyframeGhost = false;
    show(shown);
    EXPECT_TRUE(stage.keyframeGhostPictures().isEmpty());
    EXPECT_TRUE(near(at(0.75 * 960, 270), QColor(0, 0, 0))) << "no ghost when switched off";
}

// A group's ghost shows its members cut by the group as posed at the keyframe; a b-roll video
// on the overlays track shows its frame there. Both are ghosted "as images".
TEST_F(PreviewStagePictureTest, groupAndOverlayVideoGhostsShowWhatTheyHold)
{
    VelotrineProject shown = project();
    shown.canvas.backgroundColorHex = QStringLiteral("#000000");
    shown.canvas.backgroundCornerRadius = 0;
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 10);
    group.clipsToBounds = true;
    group.keyframes = exportLeftThenRight(2, QSizeF(0.5, 1));
    TimelineClip member = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
    member.parentID = group.id;
    member.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    member.shapeStyle->fillHex = QStringLiteral("#FF0000");
    member.shapeStyle->fillOpacity = 1;
    shown.timeline.clips = { group, member };
    base.showKeyframeGhost = true;
    base.keyframeGhostCount = 1;
    base.selectedClipIDs = { group.id };
    show(shown);
    ASSERT_EQ(stage.keyframeGhostPictures().size(), 1);
    EXPECT_EQ(stage.keyframeGhostPictures().first().kind, FrameLayerKind::group);
    EXPECT_TRUE(near(at(0.25 * 960, 270), QColor(255, 0, 0))) << "the member in the group's pose now";
    EXPECT_TRUE(near(at(0.75 * 960, 270), QColor(71, 0, 0), 4)) << "the ghost in its pose at the next key";
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("stage-ghost-group.png")));

    // A 16:9 movie in a 16:9 box: the ghost's blue bar is where the picture puts it.
    const QSize movieSize(192, 108);
    TestPatternOptions options;
    options.size = movieSize;
    options.durationSeconds = 2;
    const QString moviePath = QDir(package.path()).filePath(QStringLiteral("Media/Imported/clip.mov"));
    QDir().mkpath(QFileInfo(moviePath).path());
    writeTestPattern(moviePath, options);
    const MediaReference movie = exportMedia(QStringLiteral("Media/Imported/clip.mov"), movieSize, 2);
    TimelineClip video = exportClip(ClipKind::broll, TrackKind::overlays, 0, 2, movie.id);
    video.keyframes = exportLeftThenRight(1, QSizeF(0.5, 0.5));
    shown.media = { movie };
    shown.timeline.clips = { video };
    base.selectedClipIDs = { video.id };
    show(shown);
    ASSERT_EQ(stage.keyframeGhostPictures().size(), 1);
    EXPECT_EQ(stage.keyframeGhostPictures().first().kind, FrameLayerKind::videoStill);
    const QPointF bar = QRectF(testPatternBarRect(movieSize, 3)).center() * (480.0 / movieSize.width());
    const QPointF probe = QPointF(480, 135) + bar;
    // The still is read off the drawing thread; the stage repaints once it is in.
    QElapsedTimer timer;
    timer.start();
    while (at(probe.x(), probe.y()).blue() < 40 && timer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
        shot = stage.grab().toImage();
    }
    EXPECT_TRUE(near(at(probe.x(), probe.y()), QColor(0, 0, 71), 8))
        << "the blue bar at 0.28: " << at(probe.x(), probe.y()).name().toStdString();
    EXPECT_TRUE(near(at(probe.x(), 100), QColor(0, 0, 0))) << "nothing above the posed box";
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("stage-ghost-overlay-video.png")));
}

// The frame is drawn for a rect between whole pixels (the 1000 x 700 stage places the canvas
// at y 94.9375): the stage copies it to the nearest whole pixel as it is, never resampling it
// by the fraction, so a hard edge in the frame stays the frame's own pixels on screen.
TEST_F(PreviewStagePictureTest, aFrameBetweenWholePixelsIsShownPixelForPixel)
{
    stage.resize(1000, 700);
    VelotrineProject shown = project();
    shown.canvas.backgroundCornerRadius = 0;
    TimelineClip mark = solidRectangle(QStringLiteral("#00FF00"), 0.1);
    mark.transform.x = 0.35; // away from the centre lines
    mark.transform.y = 0.3;
    shown.timeline.clips = { mark };
    show(shown);
    const QImage& frame = stage.canvasImage();
    const QRectF placed = stage.canvasImageRect();
    ASSERT_FALSE(frame.isNull());
    ASSERT_GT(std::abs(placed.y() - std::round(placed.y())), 0.01) << "the case needs a rect between pixels";
    const QPoint origin(int(std::lround(placed.x())), int(std::lround(placed.y())));
    const QRectF fitted = stage.geometry().fitted;
    // Across the mark's left and top edges, in the frame's own pixels.
    const QPoint corner = (fitted.topLeft() + QPointF(0.3 * fitted.width(), 0.25 * fitted.height())).toPoint() - origin;
    int differing = 0;
    for (int y = corner.y() - 6; y <= corner.y() + 20; ++y)
        for (int x = corner.x() - 6; x <= corner.x() + 20; ++x)
            differing += shot.pixel(origin + QPoint(x, y)) != frame.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(near(shot.pixelColor(origin + corner + QPoint(10, 10)), QColor(0, 255, 0)));
    EXPECT_TRUE(near(shot.pixelColor(origin + corner - QPoint(5, 5)), Qt::red));
}

// The view zoom scales the painted stage about its centre, then pans it; the layout stays
// that of scale 1. Presentation ignores both and paints no chrome on its black surround.
TEST_F(PreviewStagePictureTest, theViewZoomScalesThePaintedStageAndPresentationIgnoresIt)
{
    stage.resize(1000, 700);
    VelotrineProject shown = project();
    shown.canvas.backgroundCornerRadius = 0;
    TimelineClip mark = solidRectangle(QStringLiteral("#00FF00"), 0.04); // 37.84 points wide on a 946-point canvas
    shown.timeline.clips = { mark };
    show(shown);
    const QRectF fitted = stage.geometry().fitted;
    const double margin = stage.geometry().bleedMargin;
    ASSERT_EQ(fitted, QRectF(38, 94.9375, 946, 532.125));
    // Just below the centre line, where the faint snap line lies over the canvas.
    const QPointF centre = fitted.center() + QPointF(0, 5);
    const auto colourAt = [&](QPointF p) { return shot.pixelColor(p.toPoint()); };
    const QColor green(0, 255, 0);
    EXPECT_TRUE(near(colourAt(centre + QPointF(15, 0)), green));
    EXPECT_TRUE(near(colourAt(centre + QPointF(25, 0)), Qt::red));

    PreviewSessionEdits::setView(session, 2, session.state().previewViewOffset);
    PreviewSessionEdits::setView(session, session.state().previewViewScale, QSizeF(30, 0));
    shot = stage.grab().toImage();
    EXPECT_EQ(stage.geometry().fitted, fitted) << "the layout is that of scale 1";
    EXPECT_EQ(stage.geometry().bleedMargin, margin);
    const auto zoomed = [](QPointF p) { return QPointF(530, 350) + 2 * (p - QPointF(500, 350)); };
    EXPECT_TRUE(near(colourAt(zoomed(centre + QPointF(15, 0))), green)) << "twice as large, 30 points right";
    EXPECT_TRUE(near(colourAt(zoomed(centre + QPointF(25, 0))), Qt::red));
    EXPECT_TRUE(near(colourAt(zoomed(centre + QPointF(-15, 0))), green));
    EXPECT_TRUE(near(colourAt(zoomed(centre + QPointF(-25, 0))), Qt::red));
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("stage-view-zoom.png")));

    base.presentationPreview = true;
    show(shown);
    const QRectF presented = stage.geometry().fitted;
    EXPECT_EQ(presented, QRectF(16, 77.75, 968, 544.5));
    EXPECT_TRUE(near(colourAt(QPointF(5, 5)), Qt::black)) << "the black surround";
    EXPECT_TRUE(near(colourAt(QPointF(8, 300)), Qt::black)) << "no ruler gutter";
    EXPECT_TRUE(near(colourAt(presented.center() + QPointF(15, 0)), green)) << "scale 1, no offset";
    EXPECT_TRUE(near(colourAt(presented.center() + QPointF(28, 0)), Qt::red));
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("stage-presentation.png")));
}

// The canvas picture is kept across paints and rendered again only when what it is drawn
// from changes: the chrome over it (guides, snap lines) repaints alone. While a view gesture
// runs the kept picture is drawn scaled; its end renders it once at the zoom reached, off the
// main thread.
TEST_F(PreviewStagePictureTest, theKeptPictureIsRenderedAgainOnlyWhenTheFrameChanges)
{
    stage.resize(1000, 700);
    stage.show(); // as in the editor: a hidden widget is sent its size again with each grab
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    VelotrineProject shown = project();
    shown.canvas.backgroundCornerRadius = 0;
    shown.canvas.showRulers = true;
    shown.canvas.showGuides = true;
    shown.canvas.guides = { CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::vertical, 0.25 } };
    TimelineClip mark = solidRectangle(QStringLiteral("#00FF00"), 0.1);
    // A turned, stroked star above it: edges and strokes for the picture comparisons below.
    TimelineClip star = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
    star.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star);
    star.shapeStyle->fillHex = QStringLiteral("#FFFF00");
    star.shapeStyle->strokeWidth = 6;
    star.transform.y = 0.4;
    star.transform.width = 0.08;
    star.transform.height = 0.08;
    star.transform.rotation = 10;
    shown.timeline.clips = { mark, star };
    show(shown);
    const QRectF fitted = stage.geometry().fitted;
    // The pixel the 1.25-point guide line covers (its fill rounds to whole pixels).
    const QPoint onNewGuide(int(std::floor(fitted.left() + 0.75 * fitted.width())), int(fitted.top() + 100));
    const QColor beforeGuide = shot.pixelColor(onNewGuide);
    ASSERT_TRUE(near(at(480, 270), QColor(0, 255, 0))) << "the mark at the centre";
    const qint64 picture = stage.canvasImage().cacheKey();

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool renders;
    };
    PreviewPlayerInputs inputs = base;
    inputs.packageURL = package.path();
    inputs.project = shown;
    const Change changes[] = {
        { "a paint with nothing changed", [] {}, false },
        { "a guide moved",
            [&] {
                inputs.project->canvas.guides[0].position = 0.75;
                stage.setInputs(inputs);
            },
            false },
        { "snapping lit a line", [&] { stage.snapSession().setActiveVertical(0.5); }, false },
        { "the rulers hidden",
            [&] {
                inputs.project->canvas.showRulers = false;
                stage.setInputs(inputs);
            },
            false },
        { "the mark turned blue",
            [&] {
                inputs.project->timeline.clips[0].shapeStyle->fillHex = QStringLiteral("#0000FF");
                stage.setInputs(inputs);
            },
            true },
        { "the view zoomed while idle", [&] { PreviewSessionEdits::setView(session, 1.5, QSizeF(0, 0)); }, true },
        { "the stage resized", [&] { stage.resize(1100, 700); }, true },
    };
    for (const Change& change : changes) {
        const std::uint64_t renders = stage.renderCount();
        change.apply();
        shot = stage.grab().toImage();
        EXPECT_EQ(stage.renderCount() - renders, change.renders ? 1u : 0u) << change.what;
        if (!change.renders) {
            EXPECT_EQ(stage.canvasImage().cacheKey(), picture) << change.what << ": the same picture";
        }
    }
    EXPECT_TRUE(near(at(480, 270), QColor(0, 0, 255))) << "the new colour rendered";
    stage.resize(1000, 700);
    PreviewSessionEdits::setView(session, 1, QSizeF(0, 0));
    inputs.project->canvas.showRulers = true;
    stage.setInputs(inputs);
    shot = stage.grab().toImage();
    EXPECT_NE(shot.pixelColor(onNewGuide), beforeGuide) << "the moved guide is painted over the kept picture";

    // Ctrl-scroll: the session's view changes once a frame, the picture is drawn scaled meanwhile.
    const std::uint64_t beforeGesture = stage.renderCount();
    const int width = stage.canvasImage().width();
    const QPointF pointer = fitted.center();
    for (int i = 0; i < 5; ++i) {
        QWheelEvent wheel(pointer, stage.mapToGlobal(pointer), QPoint(0, 20), QPoint(0, 120), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&stage, &wheel);
    }
    ASSERT_TRUE(stage.viewGestures().isGestureRunning());
    ASSERT_GT(stage.viewGestures().scale(), 1.5);
    // What the gesture's next frame publishes, handed over before it comes.
    PreviewSessionEdits::setView(session, stage.viewGestures().scale(), stage.viewGestures().offset());
    shot = stage.grab().toImage();
    EXPECT_EQ(stage.renderCount(), beforeGesture) << "no render while the zoom moves";
    EXPECT_EQ(stage.canvasImage().width(), width);
    // Off the centre snap lines, inside the mark.
    EXPECT_TRUE(near(shot.pixelColor((pointer + QPointF(9, 9)).toPoint()), QColor(0, 0, 255), 8))
        << "the scaled picture shows";
    // The end renders the picture at the zoom reached once, off the main thread.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !stage.viewGestures().isGestureRunning()
                && std::abs(stage.canvasImage().width() - width * session.state().previewViewScale) <= 2;
        },
        20000));
    EXPECT_EQ(stage.renderCount(), beforeGesture + 1) << "one render at the zoom reached";
    shot = stage.grab().toImage();
    EXPECT_EQ(stage.renderCount(), beforeGesture + 1) << "then kept";
    EXPECT_TRUE(near(shot.pixelColor((pointer + QPointF(9, 9)).toPoint()), QColor(0, 0, 255), 8));
    // Rendered off the main thread, it is the picture the stage renders itself.
    const QImage elsewhere = stage.canvasImage().copy();
    stage.refresh();
    shot = stage.grab().toImage();
    EXPECT_EQ(stage.renderCount(), beforeGesture + 2);
    EXPECT_EQ(stage.canvasImage(), elsewhere) << "the same pixels";
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty()) {
        elsewhere.save(QDir(out).filePath(QStringLiteral("stage-kept-picture-zoomed.png")));
        shot.save(QDir(out).filePath(QStringLiteral("stage-kept-picture-chrome.png")));
    }
}

// A frame that changes while the view zooms (an edit just before the wheel, a picture that
// came in) is rendered off the main thread: the kept picture shows scaled until it is in.
TEST_F(PreviewStagePictureTest, aFrameChangedWhileTheViewZoomsIsRenderedOffTheMainThread)
{
    stage.resize(1000, 700);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    VelotrineProject shown = project();
    shown.canvas.backgroundCornerRadius = 0;
    TimelineClip mark = solidRectangle(QStringLiteral("#00FF00"), 0.1);
    shown.timeline.clips = { mark };
    show(shown);
    ASSERT_TRUE(near(at(480, 270), QColor(0, 255, 0)));
    const qint64 kept = stage.canvasImage().cacheKey();

    const QPointF pointer = stage.geometry().fitted.center();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(pointer, stage.mapToGlobal(pointer), QPoint(0, 20), QPoint(0, 120), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&stage, &wheel);
    }
    ASSERT_TRUE(stage.viewGestures().isGestureRunning());
    PreviewPlayerInputs inputs = base;
    inputs.packageURL = package.path();
    inputs.project = shown;
    inputs.project->timeline.clips[0].shapeStyle->fillHex = QStringLiteral("#0000FF");
    const std::uint64_t renders = stage.renderCount();
    stage.setInputs(inputs);
    stage.grab();
    stage.grab();
    EXPECT_EQ(stage.canvasImage().cacheKey(), kept) << "not rendered on the main thread, nor twice";
    EXPECT_EQ(stage.renderCount(), renders + 1);
    EXPECT_TRUE(near(at(480, 270), QColor(0, 255, 0))) << "the kept picture meanwhile";
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(at(480, 270), QColor(0, 0, 255)); }, 20000))
        << "the changed frame comes in";
}

} // namespace
} // namespace velotrine::test
