// Single-thread timings of posed layer drawing, one figure per line.
#include "Render/Layers/LayerMotion.h"
#include "BenchOptions.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Render/Masks/LayerMasks.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velotrine;

namespace {

double bestMs(const std::function<void()>& run, int repeats = 15)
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

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 80, 200));
    gradient.setColorAt(1, QColor(250, 190, 60));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(
            QRect(i * width / 40, (i * 37) % height, width / 50, height / 8), QColor::fromHsv(i * 9, 200, 230));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    const FilterContext context;
    const QSizeF canvasSize(1920, 1080);
    QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QImage media = picture(1920, 1080);

    LayerTransform tilted = LayerTransform::identity;
    tilted.width = 0.6;
    tilted.height = 0.6;
    tilted.rotateY = 25;
    tilted.rotateX = -8;
    tilted.cornerRadius = 0.05;
    auto drawTilted = [&](const LayerTransform& pose) {
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        LayerMotion::drawImageLayer(painter, canvasSize, media, pose, &context);
    };
    std::printf("tilted image layer, perspective road, 1080p: %.2f ms\n", bestMs([&] { drawTilted(tilted); }));
    LayerTransform flat = tilted;
    flat.rotateX = flat.rotateY = 0;
    flat.rotation = 12;
    std::printf("rotated image layer, flat road, 1080p: %.2f ms\n", bestMs([&] { drawTilted(flat); }));

    // A keyframed drag: 120 frames of a feathered layer moving across the canvas, then of one
    // being resized.
    LayerTransform dragged = flat;
    dragged.rotation = 0;
    dragged.width = 0.3;
    dragged.height = 0.3;
    dragged.maskFeather = 0.2;
    auto hitRate = [&](const std::function<void(int)>& step) {
        const auto [hits0, misses0] = FeatherMaskBitmap::cacheStatistics();
        for (int frame = 0, frames = bench::fullOrSmoke(120, 2); frame < frames; ++frame) {
            step(frame);
            drawTilted(dragged);
        }
        const auto [hits1, misses1] = FeatherMaskBitmap::cacheStatistics();
        return 100.0 * double(hits1 - hits0) / double(std::max<std::size_t>(hits1 - hits0 + misses1 - misses0, 1));
    };
    std::printf("feather mask cache hit rate, moving drag of 120 frames: %.1f %%\n",
        hitRate([&](int frame) { dragged.x = 0.2 + 0.6 * frame / 119.0; }));
    std::printf("feather mask cache hit rate, resizing drag of 120 frames: %.1f %%\n",
        hitRate([&](int frame) { dragged.width = 0.2 + 0.3 * frame / 119.0; }));
    return 0;
}
