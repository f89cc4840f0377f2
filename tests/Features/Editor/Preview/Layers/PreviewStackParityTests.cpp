#include "PreviewStackTestSupport.h"

#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include "Render/Frame/FrameCaches.h"

#include <atomic>

namespace velotrine::test {
namespace {

// The largest channel difference of two frames of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({ largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x])) });
    }
    return largest;
}

class PreviewStackParityTest : public PreviewStackTest {
protected:
    // The stage's canvas image and the export's frame of the same request at `time`, with the
    // player holding `frames`; the export decodes every overlay file itself.
    std::pair<QImage, QImage> stageAndExport(double time, const QHash<int, QImage>& frames, QSize device)
    {
        player->setFrames(frames);
        state.sampleTime = time;
        refresh();
        std::optional<FrameRequest> canvas = visual.frameRequest(frame(), parameters(QSizeF(device) / 2), device);
        if (!canvas)
            return {};
        FrameRequest exported = *canvas;
        exported.layers.reset();
        exported.onPictureArrived = nullptr;
        exported.path = FramePath::general;
        std::erase_if(exported.sourceFrames, [](const CompositionSourceFrame& source) { return source.trackId != 1; });
        FrameRenderer::render(*canvas);
        // The shadows are made on the pool the first time; the canvas draws them once in.
        QThreadPool::globalInstance()->waitForDone();
        return { FrameRenderer::render(*canvas), FrameRenderer::render(exported) };
    }

    // A 6-s clip of coded frames at 320 x 180, added to the package as Media/clip.mov.
    std::pair<QString, MediaReference> addCodedClip()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Media"));
        const QString movie = QDir(folder.path()).filePath(QStringLiteral("Media/clip.mov"));
        TestPatternOptions coded;
        coded.size = QSize(320, 180);
        coded.durationSeconds = 6;
        writeTestPattern(movie, coded);
        return { movie, addMedia(QStringLiteral("Media/clip.mov"), QSize(320, 180), 6) };
    }

    static QImage recordingFrame(double time)
    {
        return testPatternFrame(QSize(640, 360), int(time * 30)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // The coded clip frozen at 2 s as `clip`, over a recording on a solid background: at each
    // of `times` the stage's picture is the export's.
    void expectFrozenClipAsTheExport(
        TimelineClip clip, const QString& movie, std::initializer_list<double> times, const char* why)
    {
        project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
        project().keyDisplay.visible = false;
        addScreen(0, 6);
        clip.sourceIn = MediaTime { 2 };
        addClip(clip);
        PreviewPlayerItem item = *player->currentItem();
        item.overlayTrackIds.insert(clip.id, 10);
        player->replaceCurrentItem(item);

        const std::optional<QImage> held = ExportFrameRenderer::grabVideoFrame(movie, 2, folder.path());
        ASSERT_TRUE(held.has_value());
        const QSize device(384, 216);
        for (const double time : times) {
            SCOPED_TRACE(time);
            const auto [stage, reference]
                = stageAndExport(time, { { 1, recordingFrame(time) }, { 10, *held } }, device);
            ASSERT_FALSE(stage.isNull());
            EXPECT_LE(largestDifference(stage, reference), 2) << why;
        }
    }
};

// The stage's canvas image is the export's frame: on a recording with a solid background, an
// image overlay, a text, the pointer and a 2x zoom, the stack's request and the export's own
// order draw the same pixels at three times.
TEST_F(PreviewStackParityTest, canvasImageEqualsTheExportsFrame)
{
    QDir(folder.path()).mkpath(QStringLiteral("Media"));
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(240, 190, 60));
    QPainter(&picture).fillRect(QRect(40, 40, 120, 220), QColor(30, 90, 200));
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("Media/picture.png"))));

    givePlayer();
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
    project().cursor.visible = true;
    project().cursor.hideWhenInactive = false;
    project().keyDisplay.visible = false;
    for (int i = 0; i <= 40; ++i) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime { i * 0.1 };
        move.x = 0.3 + i * 0.01;
        move.y = 0.4;
        project().interactions.events.append(move);
    }
    addScreen(0, 4);
    const MediaReference media = addMedia(QStringLiteral("Media/picture.png"));
    TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 4, media.id);
    image.transform.x = 0.7;
    image.transform.width = 0.3;
    image.transform.height = 0.3;
    addClip(image);
    TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 4, {}, 1);
    text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Same pixels"));
    text.transform.y = 0.2;
    addClip(text);
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 4 } };
    zoom.strength = 0.75;
    project().timeline.zooms = { zoom };

    const QSize device(384, 216);
    for (const double time : { 0.5, 1.7, 3.2 }) {
        SCOPED_TRACE(time);
        player->setFrames({ { 1,
            testPatternFrame(QSize(640, 360), int(time * 30)).convertToFormat(QImage::Format_ARGB32_Premultiplied) } });
        state.sampleTime = time;
        refresh();
        const PreviewStackParameters stack = parameters(QSizeF(device) / 2);
        std::optional<FrameRequest> canvas = visual.frameRequest(frame(), stack, device);
        ASSERT_TRUE(canvas.has_value());
        FrameRequest exported = *canvas;
        exported.layers.reset();
        exported.path = FramePath::general;
        const QImage stage = FrameRenderer::render(*canvas);
        const QImage reference = FrameRenderer::render(exported);
        EXPECT_LE(largestDifference(stage, reference), 2);
        // The frame shows the picture, the plate and the text, not only the background.
        EXPECT_NE(stage.pixel(device.width() * 7 / 10, device.height() / 2), QColor(0x2A, 0x6F, 0x97).rgb());
    }
}

// With no proxies in the package, three video overlays of coded frames (plain, rounded with
// the polished shadow, a circle) over the recording: the stage's canvas image, drawn from the
// player's frames of the overlays' tracks, is the export's frame, which decodes each file
// itself at the overlay's media time, at three times.
TEST_F(PreviewStackParityTest, videoOverlaysOnTheCanvasEqualTheExportsFrame)
{
    ExportFrameRenderer::clearFrameCaches();
    const auto [movie, media] = addCodedClip();
    givePlayer();
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
    project().canvas.shadowOpacity = 0.6;
    project().keyDisplay.visible = false;
    addScreen(0, 6);
    using Mask = LayerTransform::MaskShape;
    const struct {
        Mask mask;
        double radius;
        double x;
        double y;
        double sourceIn;
    } overlays[] = { { Mask::rectangle, 0, 0.25, 0.3, 0 }, { Mask::rounded, 0.2, 0.7, 0.3, 1 },
        { Mask::circle, 0, 0.5, 0.72, 2 } };
    PreviewPlayerItem item = *player->currentItem();
    QList<TimelineClip> clips;
    for (int i = 0; i < 3; ++i) {
        TimelineClip overlay = exportClip(ClipKind::broll, TrackKind::overlays, 0, 4, media.id, i);
        overlay.sourceIn = MediaTime { overlays[i].sourceIn };
        overlay.transform.x = overlays[i].x;
        overlay.transform.y = overlays[i].y;
        overlay.transform.width = 0.3;
        overlay.transform.height = 0.36;
        overlay.transform.maskShape = overlays[i].mask;
        overlay.transform.cornerRadius = overlays[i].radius;
        clips.append(addClip(overlay));
        item.overlayTrackIds.insert(overlay.id, 10 + i);
    }
    player->replaceCurrentItem(item);

    const QSize device(384, 216);
    for (const double time : { 0.4, 1.7, 3.3 }) {
        SCOPED_TRACE(time);
        QHash<int, QImage> frames { { 1, recordingFrame(time) } };
        for (int i = 0; i < 3; ++i) {
            const double mediaTime = clips[i].sourceIn.seconds + time;
            const std::optional<QImage> decoded = ExportFrameRenderer::grabVideoFrame(movie, mediaTime, folder.path());
            ASSERT_TRUE(decoded.has_value());
            frames.insert(10 + i, *decoded);
        }
        const auto [stage, reference] = stageAndExport(time, frames, device);
        EXPECT_LE(largestDifference(stage, reference), 2);
        for (const auto& overlay : overlays) {
            const QPoint centre(int(overlay.x * device.width()), int(overlay.y * device.height()));
            EXPECT_NE(stage.pixel(centre), QColor(0x2A, 0x6F, 0x97).rgb()) << "each overlay is drawn";
        }
    }
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// While playing at 30 fps, every tick's request carries the player's newest picture of a video
// overlay's track, drawn in the overlay's pose: each tick shows a new frame.
TEST_F(PreviewStackParityTest, videoOverlayShowsTheNewestPlayerFrameOnEveryTick)
{
    givePlayer();
    project().canvas = CanvasSettings::rawDefault();
    project().canvas.width = 1920;
    project().canvas.height = 1080;
    addScreen(0, 10);
    const MediaReference movie = addMedia(QStringLiteral("Media/clip.mov"), QSize(640, 360), 10);
    TimelineClip broll = exportClip(ClipKind::broll, TrackKind::broll, 0, 10, movie.id);
    broll.transform.x = 0.75;
    broll.transform.y = 0.75;
    broll.transform.width = 0.4;
    broll.transform.height = 0.4;
    addClip(broll);
    PreviewPlayerItem item = *player->currentItem();
    item.overlayTrackIds.insert(broll.id, 7);
    player->replaceCurrentItem(item);

    const QSize device(192, 108);
    QList<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        const double time = 1 + tick / 30.0;
        player->setFrames({ { 1,
                                testPatternFrame(QSize(320, 180), 0)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied) },
            { 7, testPatternFrame(QSize(640, 360), 30 + tick).convertToFormat(QImage::Format_ARGB32_Premultiplied) } });
        state.sampleTime = time;
        refresh();
        std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(QSizeF(device)), device);
        ASSERT_TRUE(request.has_value());
        const QImage canvas = FrameRenderer::render(*request);
        // The overlay's box covers the lower right quarter and a bit; read its picture back.
        shown.append(testPatternFrameIndex(canvas.copy(QRect(device.width() * 55 / 100, device.height() * 55 / 100,
            device.width() * 4 / 10, device.height() * 4 / 10))));
        QImage top = canvas.copy(QRect(0, 0, device.width() / 4, device.height() / 4));
        EXPECT_NE(top.pixel(2, 2), 0u) << "the plate is drawn";
    }
    EXPECT_EQ(shown, (QList<int> { 30, 31, 32, 33 }));
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// A picture is read off the drawing thread: the layer draws nothing until it has arrived, then
// the next frame shows it; a file that cannot be read draws nothing, not even its veil.
TEST_F(PreviewStackParityTest, picturesArriveWithoutStallingTheCanvas)
{
    ExportFrameRenderer::clearFrameCaches();
    QDir(folder.path()).mkpath(QStringLiteral("Media"));
    QImage picture(200, 150, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(250, 40, 40));
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("Media/late.png"))));
    QFile broken(QDir(folder.path()).filePath(QStringLiteral("Media/broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    project().canvas = CanvasSettings::rawDefault();
    project().canvas.width = 1920;
    project().canvas.height = 1080;
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#000000");
    const MediaReference late = addMedia(QStringLiteral("Media/late.png"));
    const MediaReference bad = addMedia(QStringLiteral("Media/broken.png"));
    TimelineClip shown = exportClip(ClipKind::image, TrackKind::images, 0, 10, late.id);
    shown.transform.x = 0.25;
    shown.transform.width = 0.4;
    shown.transform.height = 0.4;
    TimelineClip veiled = exportClip(ClipKind::image, TrackKind::images, 0, 10, bad.id, 1);
    veiled.transform.x = 0.75;
    veiled.transform.width = 0.3;
    veiled.transform.height = 0.3;
    veiled.transform.invertMask = true;
    addClip(shown);
    addClip(veiled);

    std::atomic<int> arrivals = 0;
    visual.setPictureArrived([&] { ++arrivals; });
    const QSize device(192, 108);
    const auto render = [&] {
        refresh();
        std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(QSizeF(device)), device);
        return request ? FrameRenderer::render(*request) : QImage();
    };
    const QImage before = render();
    EXPECT_EQ(qRed(before.pixel(48, 54)), 0) << "nothing until the picture is in";
    QElapsedTimer timer;
    timer.start();
    while (arrivals == 0 && timer.elapsed() < 30000)
        QThread::msleep(5);
    ASSERT_EQ(arrivals, 1);
    const QImage after = render();
    EXPECT_GT(qRed(after.pixel(48, 54)), 200);
    EXPECT_EQ(after.pixel(170, 20), before.pixel(170, 20)) << "an unreadable picture draws no veil";
    QThreadPool::globalInstance()->waitForDone();
    render();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(arrivals, 1) << "an unreadable file is not read again while it stays the same";
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// A still picture shown as a video overlay or as the webcam is read off the drawing thread
// too: nothing until it is in, then the picture.
TEST_F(PreviewStackParityTest, stillsShownAsVideoOrWebcamArriveWithoutStalling)
{
    struct Case {
        ClipKind kind;
        TrackKind track;
        const char* file;
    };
    const Case cases[] = {
        { ClipKind::broll, TrackKind::broll, "Media/still-broll.png" },
        { ClipKind::cameraVideo, TrackKind::camera, "Media/still-webcam.png" },
    };
    QDir(folder.path()).mkpath(QStringLiteral("Media"));
    project().canvas = CanvasSettings::rawDefault();
    project().canvas.width = 1920;
    project().canvas.height = 1080;
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#000000");
    std::atomic<int> arrivals = 0;
    visual.setPictureArrived([&] { ++arrivals; });
    const QSize device(192, 108);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExportFrameRenderer::clearFrameCaches();
        QImage picture(300, 300, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(40, 250, 40));
        ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QString::fromLatin1(c.file))));
        project().timeline.clips.clear();
        const MediaReference still = addMedia(QString::fromLatin1(c.file), QSize(300, 300));
        TimelineClip clip = exportClip(c.kind, c.track, 0, 10, still.id);
        clip.transform.width = 0.4;
        clip.transform.height = 0.4 * 16 / 9;
        addClip(clip);
        arrivals = 0;
        const auto render = [&] {
            refresh();
            std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(QSizeF(device)), device);
            return request ? FrameRenderer::render(*request) : QImage();
        };
        // A render that waited for the picture would show it: the pixel, not the clock, tells.
        const QImage before = render();
        EXPECT_LT(qGreen(before.pixel(96, 54)), 100) << "nothing until the picture is in";
        QElapsedTimer timer;
        timer.start();
        while (arrivals == 0 && timer.elapsed() < 30000)
            QThread::msleep(5);
        ASSERT_EQ(arrivals, 1);
        EXPECT_GT(qGreen(render().pixel(96, 54)), 200);
    }
    QThreadPool::globalInstance()->waitForDone();
}

// A plate tilted out of the canvas plane draws the pointer inside its own pose; the top
// pointer layer is absent, so the pointer is drawn once.
TEST_F(PreviewStackParityTest, tiltedPlateDrawsThePointerInsideItsPose)
{
    givePlayer();
    player->setFrames(
        { { 1, testPatternFrame(QSize(320, 180), 5).convertToFormat(QImage::Format_ARGB32_Premultiplied) } });
    project().cursor.hideWhenInactive = false;
    for (int i = 0; i <= 20; ++i) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime { i * 0.1 };
        move.x = 0.5;
        move.y = 0.5;
        project().interactions.events.append(move);
    }
    TimelineClip& plate = addScreen(0, 2);
    plate.transform.rotateX = 20;
    state.sampleTime = 1;
    const QSize device(192, 108);
    const auto render = [&](bool pointer) {
        project().cursor.visible = pointer;
        refresh();
        std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(QSizeF(device)), device);
        QList<FrameDrawEntry> log;
        request->drawLog = &log;
        const QImage image = FrameRenderer::render(*request);
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                      [](const FrameDrawEntry& e) { return e.kind == FrameLayerKind::pointer; }),
            0);
        return image;
    };
    const QImage with = render(true);
    const QImage without = render(false);
    int changed = 0;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            changed += with.pixel(x, y) != without.pixel(x, y);
    EXPECT_GT(changed, 4) << "the pointer shows on the tilted plate";
    EXPECT_LT(changed, device.width() * device.height() / 8);
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// The editor shows a transparent canvas as its checkerboard; the export keeps it transparent.
TEST_F(PreviewStackParityTest, transparentCanvasShowsTheCheckerboardOnlyInTheEditor)
{
    project().canvas = CanvasSettings::rawDefault();
    project().canvas.width = 1920;
    project().canvas.height = 1080;
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::transparent;
    const QSize device(192, 108);
    refresh();
    // The stage shows the canvas 96 points high: squares of 12 points are 24 pixels here.
    std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(QSizeF(96, 54)), device);
    ASSERT_TRUE(request.has_value());
    EXPECT_DOUBLE_EQ(request->transparentCheckerboardSquare, 24);
    const QImage stage = FrameRenderer::render(*request);
    EXPECT_GT(qAlpha(stage.pixel(2, 2)), qAlpha(stage.pixel(26, 2))) << "the darker square first";
    request->transparentCheckerboardSquare = 0;
    EXPECT_EQ(qAlpha(FrameRenderer::render(*request).pixel(2, 2)), 0);
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// An image and a video on the screen track stack alike on the stage and in the export: the
// video in front of the image, whatever their layer indices, as the one track table orders
// them.
TEST_F(PreviewStackParityTest, anImageAndAVideoOnTheScreenTrackStackAsInTheExport)
{
    QDir(folder.path()).mkpath(QStringLiteral("Media"));
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(240, 190, 60));
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("Media/still.png"))));
    givePlayer();
    project().canvas = CanvasSettings::rawDefault();
    project().canvas.width = 1920;
    project().canvas.height = 1080;
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#000000");
    addScreen(0, 10);
    const MediaReference still = addMedia(QStringLiteral("Media/still.png"));
    const MediaReference movie = addMedia(QStringLiteral("Media/clip.mov"), QSize(640, 360), 10);
    // The two overlap in the middle; the image has the higher layer index.
    TimelineClip video = exportClip(ClipKind::broll, TrackKind::screen, 0, 10, movie.id, 1);
    video.transform.x = 0.4;
    video.transform.width = 0.4;
    video.transform.height = 0.4;
    TimelineClip image = exportClip(ClipKind::image, TrackKind::screen, 0, 10, still.id, 2);
    image.transform.x = 0.6;
    image.transform.width = 0.4;
    image.transform.height = 0.4;
    addClip(video);
    addClip(image);
    PreviewPlayerItem item = *player->currentItem();
    item.overlayTrackIds.insert(video.id, 7);
    player->replaceCurrentItem(item);
    player->setFrames(
        { { 1, testPatternFrame(QSize(320, 180), 0).convertToFormat(QImage::Format_ARGB32_Premultiplied) },
            { 7, testPatternFrame(QSize(640, 360), 12).convertToFormat(QImage::Format_ARGB32_Premultiplied) } });

    const QSize device(384, 216);
    std::optional<QImage> stage;
    std::atomic<int> arrivals = 0;
    visual.setPictureArrived([&] { ++arrivals; });
    // The picture is read off the drawing thread: draw again each time a picture arrives.
    for (int attempt = 0; attempt < 8 && !stage; ++attempt) {
        const int arrived = arrivals;
        state.sampleTime = 1;
        refresh();
        std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(QSizeF(device) / 2), device);
        ASSERT_TRUE(request.has_value());
        const QImage drawn = FrameRenderer::render(*request);
        if (drawn.pixelColor(device.width() * 75 / 100, device.height() / 2) == QColor(240, 190, 60))
            stage = drawn;
        else
            ASSERT_TRUE(waitUntil([&] { return arrivals > arrived; })) << "the picture never arrived";
    }
    ASSERT_TRUE(stage.has_value()) << "the picture never showed";
    std::optional<FrameRequest> exported = visual.frameRequest(frame(), parameters(QSizeF(device) / 2), device);
    exported->layers.reset();
    exported->path = FramePath::general;
    exported->onPictureArrived = nullptr;
    const QImage reference = FrameRenderer::render(*exported);
    EXPECT_LE(largestDifference(*stage, reference), 2);
    // Where they overlap the video is in front: none of the image's colour shows there.
    const QColor imageColour(240, 190, 60);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const QPoint at(device.width() * (42 + 4 * i) / 100, device.height() * (34 + 8 * j) / 100);
            EXPECT_NE(stage->pixelColor(at), imageColour) << at.x() << "," << at.y();
            EXPECT_NE(reference.pixelColor(at), imageColour) << at.x() << "," << at.y();
        }
    }
}

// A freeze frame on the overlays lane is a video picture to the export, so the canvas draws it
// too: the stage shows the held frame at sourceIn wherever the playhead is, as the export does.
TEST_F(PreviewStackParityTest, freezeFrameOnTheOverlaysLaneIsDrawnAsTheExportDrawsIt)
{
    ExportFrameRenderer::clearFrameCaches();
    const auto [movie, media] = addCodedClip();
    givePlayer();
    TimelineClip freeze = exportClip(ClipKind::freezeFrame, TrackKind::overlays, 0, 4, media.id);
    freeze.transform.x = 0.3;
    freeze.transform.y = 0.35;
    freeze.transform.width = 0.3;
    freeze.transform.height = 0.36;
    expectFrozenClipAsTheExport(freeze, movie, { 0.4, 2.6 }, "the export draws the freeze frame; so must the stage");
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// A caption or title without a text style shows its default text on the stage as in the
// export, also when it carries a shape style (then its shape too), and the stage keeps both
// of its records from one evaluation to the next.
TEST_F(PreviewStackParityTest, unstyledTitlesAndCaptionsShowTheirDefaultTextAsTheExportDoes)
{
    const struct {
        const char* name;
        ClipKind kind;
        TrackKind track;
        bool shaped;
        int shapes; // the captions lane draws no shapes, on the stage as in the export
    } cases[] = {
        { "a title", ClipKind::title, TrackKind::overlays, false, 0 },
        { "a title with a shape style", ClipKind::title, TrackKind::overlays, true, 1 },
        { "a caption with a shape style", ClipKind::caption, TrackKind::captions, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project().timeline.clips.clear();
        givePlayer();
        project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
        project().keyDisplay.visible = false;
        addScreen(0, 4);
        TimelineClip text = exportClip(c.kind, c.track, 0, 4);
        text.transform.width = 0.6;
        text.transform.height = 0.3;
        if (c.shaped)
            text.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        addClip(text);

        const QList<FrameDrawEntry> log = drawLog();
        const auto drawn = [&](FrameLayerKind kind) {
            return std::count_if(log.cbegin(), log.cend(),
                [&](const FrameDrawEntry& entry) { return entry.kind == kind && entry.clipID == text.id; });
        };
        EXPECT_EQ(drawn(FrameLayerKind::text), 1);
        EXPECT_EQ(drawn(FrameLayerKind::shape), c.shapes);
        const CanvasStackReport again = refresh();
        EXPECT_TRUE(again.made.isEmpty()) << again.made.join(u' ').toStdString();

        const auto [stage, reference] = stageAndExport(1, { { 1, recordingFrame(1) } }, QSize(384, 216));
        ASSERT_FALSE(stage.isNull());
        EXPECT_LE(largestDifference(stage, reference), 2);
    }
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// The stored stacking order places the screen plate on the stage as in the export: at the back
// by default, under an image and a shape laid over it; first in the order, in front of both,
// its shadow over them; between their tracks, in front of the image and behind the shape.
TEST_F(PreviewStackParityTest, theScreenPlateStandsAtItsPlaceInTheStackingOrderAsInTheExport)
{
    using T = TrackKind;
    const struct {
        const char* name;
        QList<TrackKind> order;
        bool imageInFront;
        bool shapeInFront;
    } cases[] = {
        { "the default order", {}, true, true },
        { "screen first", { T::screen, T::captions, T::overlays, T::keyDisplay, T::images, T::camera, T::broll }, false,
            false },
        { "screen between the overlays and the images",
            { T::captions, T::overlays, T::screen, T::keyDisplay, T::images, T::camera, T::broll }, false, true },
    };
    QDir(folder.path()).mkpath(QStringLiteral("Media"));
    const QColor imageColour(240, 190, 60);
    const QColor shapeColour(40, 200, 90);
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(imageColour);
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("Media/picture.png"))));
    givePlayer();
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
    project().keyDisplay.visible = false;
    addScreen(0, 4);
    const MediaReference media = addMedia(QStringLiteral("Media/picture.png"));
    // The image reaches past the plate's lower edge, where a plate in front casts its shadow on it.
    TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 4, media.id);
    image.transform.x = 0.35;
    image.transform.y = 0.8;
    image.transform.width = 0.2;
    image.transform.height = 0.4;
    addClip(image);
    TimelineClip shape = solidShapeClip(ShapeClipStyle::Kind::rectangle, shapeColour.name(), 0.2);
    shape.transform.x = 0.65;
    addClip(shape);

    const QSize device(384, 216);
    const QPoint onImage(device.width() * 35 / 100, device.height() * 75 / 100);
    const QPoint onShape(device.width() * 65 / 100, device.height() / 2);
    const auto shows = [](const QImage& frame, QPoint at, const QColor& colour) {
        const QColor seen = frame.pixelColor(at);
        return std::abs(seen.red() - colour.red()) <= 2 && std::abs(seen.green() - colour.green()) <= 2
            && std::abs(seen.blue() - colour.blue()) <= 2;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project().timeline.visualStackOrder = c.order;
        const auto [stage, reference] = stageAndExport(1, { { 1, recordingFrame(1) } }, device);
        ASSERT_FALSE(stage.isNull());
        EXPECT_LE(largestDifference(stage, reference), 2) << "the export stacks the plate where the stage does";
        EXPECT_EQ(shows(stage, onImage, imageColour), c.imageInFront);
        EXPECT_EQ(shows(stage, onShape, shapeColour), c.shapeInFront);
        EXPECT_EQ(shows(reference, onImage, imageColour), c.imageInFront);
        EXPECT_EQ(shows(reference, onShape, shapeColour), c.shapeInFront);
    }
}

// A frozen webcam holds its picture but plays its entrance at the shown time, on the stage as
// in the export: mid-way through the slide and after it.
TEST_F(PreviewStackParityTest, aFrozenWebcamEntersAtTheShownTimeAsInTheExport)
{
    ExportFrameRenderer::clearFrameCaches();
    const auto [movie, media] = addCodedClip();
    givePlayer();
    TimelineClip frozen = exportClip(ClipKind::freezeFrame, TrackKind::camera, 0.5, 4, media.id);
    frozen.transform = project().webcam.transform(16.0 / 9);
    expectFrozenClipAsTheExport(frozen, movie, { 0.7, 1.5 }, "the stage's bubble stands as the export's");
}

} // namespace
} // namespace velotrine::test
