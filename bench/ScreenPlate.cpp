// Single-thread CPU time to draw one frame of the screen plate from a 4K recording into a 1080p
// canvas, and to scale a 1080p frame smoothly onto a 1080p canvas (the fast road against Qt's
// drawImage), one figure per line. Then the stage's tick at device ratio 2: a 720p frame into a
// rounded, zoomed plate on a 2000 x 1400 canvas, each frame shown on two ticks, its scaled level
// made and laid on against scaled straight onto the canvas's rows.
#include "BenchLoad.h"
#include "BenchOptions.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Render/Plate/CanvasScreenPlate.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace velotrine;

namespace {

double bestMs(const std::function<void()>& run, int repeats = 20)
{
    run();
    double best = 1e300;
    repeats = bench::fullOrSmoke(repeats, 1);
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Process CPU time per run, mean of `repeats`: Qt spreads a large fill over its thread pool.
double cpuMsPerRun(const std::function<void()>& run, int repeats = 20)
{
    run();
    const auto cpuMs = [] {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    };
    const double start = cpuMs();
    repeats = bench::fullOrSmoke(repeats, 1);
    for (int i = 0; i < repeats; ++i)
        run();
    return (cpuMs() - start) / repeats;
}

// A screen-like picture: a gradient desktop with windows and lines of text-sized detail.
QImage screenPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 80, 200));
    gradient.setColorAt(1, QColor(250, 190, 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 12; ++i) {
        const QRect window(i * width / 14, (i * 97) % (height / 2), width / 3, height / 3);
        painter.fillRect(window, QColor::fromHsv(i * 30, 40, 245));
        for (int line = 0; line < 30; ++line)
            painter.fillRect(window.x() + 20, window.y() + 30 + line * 20, (line * 53) % (window.width() - 40), 6,
                QColor(40, 40, 40));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);

    const QSize output(1920, 1080);
    const QImage screen = screenPicture(3840, 2160);
    const CanvasSettings canvas = CanvasSettings::polishedDefault();
    const CanvasPresentationLayout::Result layout
        = CanvasPresentationLayout::make(canvas, QRectF(QPointF(0, 0), QSizeF(output)), QSizeF(screen.size()));

    CanvasScreenPlate::PosedDrawing d;
    d.canvasSize = output;
    QRectF plate = layout.screenRect;
    const QPointF centre = plate.center();
    plate.setSize(plate.size() * std::max(canvas.screenScale, 0.5));
    plate.moveCenter(centre);
    d.plate = plate;
    d.pose = LayerTransform::identity; // rounded by the layout's corner radius
    d.screenImage = screen;
    d.contentDrawRect = plate;
    d.layout = layout;
    d.canvas = canvas;
    d.zoom.scale = 2;
    d.zoom.anchorX = 0.6;
    d.zoom.anchorY = 0.4;
    d.zoom.windowMinX = 0.3;
    d.zoom.windowMinY = 0.2;
    d.zoom.motionBlur = 6;
    d.clipToFrame = true;
    d.drawCursorOverlay = true;
    CursorEnhancement cursor;
    cursor.look = CursorLook::macCursor;
    d.cursorSettings = cursor;
    InteractionTrack::CursorSample sample;
    sample.x = 0.55;
    sample.y = 0.45;
    sample.clickFlash = 0.5;
    sample.clickX = 0.55;
    sample.clickY = 0.45;
    d.cursorSample = sample;

    QImage frame(output, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](const CanvasScreenPlate::PosedDrawing& drawing) {
        return bestMs([&] {
            frame.fill(QColor(28, 28, 30));
            QPainter painter(&frame);
            CanvasScreenPlate::drawPosed(painter, drawing);
        });
    };

    std::printf("screen plate 4K into 1080p, rounded, shadow, zoom 2x, motion blur 6, cursor: %.2f ms\n", draw(d));
    CanvasScreenPlate::PosedDrawing still = d;
    still.zoom.motionBlur = 0;
    std::printf("the same without motion blur: %.2f ms\n", draw(still));
    CanvasScreenPlate::PosedDrawing unzoomed = still;
    unzoomed.zoom = ZoomLayout::Frame::identity();
    std::printf("unzoomed, whole 4K picture resampled: %.2f ms\n", draw(unzoomed));
    CanvasScreenPlate::PosedDrawing preview = d;
    preview.skipLanczos = true;
    std::printf("preview (no Lanczos), zoom 2x with motion blur: %.2f ms\n", draw(preview));

    // The zoomed plate's scaling alone: a 1080p frame under the camera, as the export draws it.
    const QImage frame1080 = screenPicture(1920, 1080);
    OpaquePictures::mark(frame1080);
    for (const double zoom : { 1.5, 0.83 }) {
        const auto scale = [&](bool fast) {
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(-317.3 * (zoom - 1), -181.6 * (zoom - 1));
            painter.scale(zoom, zoom);
            const QRectF target(0, 0, 1920, 1080);
            if (!fast || !SmoothScaledDraw::draw(painter, target, frame1080, SmoothScaledDraw::SourceAlpha::opaque))
                painter.drawImage(target, frame1080);
        };
        for (const bool fast : { false, true }) {
            const double wall = bestMs([&] { scale(fast); });
            const double cpu = cpuMsPerRun([&] { scale(fast); });
            std::printf("1080p frame scaled smoothly by %.2f, %s: %.2f ms per draw (wall, best), %.2f ms CPU\n", zoom,
                fast ? "fast road" : "Qt's drawImage", wall, cpu);
        }
    }
    {
        // Three pictures in turn: the kept levels (two) never serve a new frame.
        const QSize stage(2000, 1400);
        QImage pictures[3];
        for (int i = 0; i < 3; ++i) {
            pictures[i] = screenPicture(1280, 720);
            OpaquePictures::mark(pictures[i]);
        }
        CanvasScreenPlate::PosedDrawing tick = still;
        tick.skipLanczos = true;
        tick.keepScaledScreen = true;
        tick.drawCursorOverlay = false;
        tick.canvasSize = stage / 2;
        const CanvasPresentationLayout::Result stageLayout = CanvasPresentationLayout::make(
            canvas, QRectF(QPointF(0, 0), QSizeF(tick.canvasSize)), QSizeF(pictures[0].size()));
        tick.layout = stageLayout;
        tick.plate = stageLayout.screenRect;
        tick.contentDrawRect = stageLayout.screenRect;
        tick.zoom.scale = 1.2;
        tick.zoom.windowMinX = 0.1;
        tick.zoom.windowMinY = 0.05;
        QImage canvasImage(stage, QImage::Format_ARGB32_Premultiplied);
        canvasImage.fill(QColor(28, 28, 30));
        int next = 0;
        const auto twoTicks = [&] {
            tick.screenImage = pictures[next++ % 3];
            for (int shown = 0; shown < 2; ++shown) {
                QPainter painter(&canvasImage);
                painter.scale(2, 2);
                CanvasScreenPlate::drawPosed(painter, tick);
            }
        };
        for (int round = 0, rounds = bench::fullOrSmoke(3, 1); round < rounds; ++round)
            for (const bool inPlace : { false, true }) {
                SmoothScaledDraw::setLevelsInPlace(inPlace);
                const double cpu = cpuMsPerRun(twoTicks, 60) / 2;
                std::printf("stage tick at ratio 2, 720p into a rounded zoomed plate, %s: %.2f ms CPU per tick\n",
                    inPlace ? "scaled onto the canvas" : "level laid on", cpu);
            }
        SmoothScaledDraw::setLevelsInPlace(true);
    }
    std::printf("load average: %s\n", bench::machineLoad(3).toUtf8().constData());
    return 0;
}
