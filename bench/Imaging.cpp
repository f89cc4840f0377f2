// Single-thread timings of the imaging filters, one figure per line.
#include "BenchOptions.h"
#include "Platform/Imaging/ColorFilters.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Platform/Imaging/LanczosScale.h"
#include "Platform/Imaging/LensFilters.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Render/Layers/ClipLookFilters.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velotrine;

namespace {

// A frame with edges, gradients and noise, so no filter meets a flat picture.
QImage testFrame(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(20, 60, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i) {
        painter.fillRect(QRect(random.bounded(width), random.bounded(height), random.bounded(200), random.bounded(120)),
            QColor::fromRgb(random.generate() | 0xff000000u));
    }
    painter.end();
    return image;
}

// Fastest of several runs, in milliseconds: the machine is shared, the minimum is the figure
// least disturbed by other work.
double bestMs(const std::function<void()>& run, int repeats = 15)
{
    run();
    std::vector<double> times;
    repeats = bench::fullOrSmoke(repeats, 1);
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times.front();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);

    const QImage hd = testFrame(1920, 1080);
    const QImage uhd = testFrame(3840, 2160);

    auto timeOnCopy = [](const QImage& frame, const std::function<void(QImage&)>& filter) {
        return bestMs([&] {
            QImage copy = frame.copy();
            filter(copy);
        });
    };
    const double copyHd = timeOnCopy(hd, [](QImage&) {});
    const double copyUhd = timeOnCopy(uhd, [](QImage&) {});
    // Each figure is net of copying the frame.
    auto figure = [](const char* name, double ms) { std::printf("%s: %.2f ms\n", name, ms); };
    figure("gaussian blur radius 18 1080p",
        timeOnCopy(hd, [](QImage& f) { gaussianBlur(f, 18, EdgeMode::clamp); }) - copyHd);
    figure("gaussian blur radius 18 4K",
        timeOnCopy(uhd, [](QImage& f) { gaussianBlur(f, 18, EdgeMode::clamp); }) - copyUhd);
    for (double radius : { 1.0, 4.2, 7.0 }) {
        char name[64];
        std::snprintf(name, sizeof name, "gaussian blur radius %.1f 1080p", radius);
        figure(name, timeOnCopy(hd, [radius](QImage& f) { gaussianBlur(f, radius, EdgeMode::clamp); }) - copyHd);
    }
    figure("colour controls 1080p", timeOnCopy(hd, [](QImage& f) { applyColorControls(f, 1.3, 0.05, 1.1); }) - copyHd);
    figure("temperature and tint 1080p", timeOnCopy(hd, [](QImage& f) {
        applyTemperatureAndTint(f, { 7700, 0 }, { 6500, 0 });
    }) - copyHd);
    figure("vignette 1080p", timeOnCopy(hd, [](QImage& f) { applyVignette(f, 0.75, 2.5); }) - copyHd);
    figure("bump distortion 1080p", bestMs([&] { bumpDistorted(hd, QPointF(960, 540), 1145.6, 0.3); }));
    // Every stage of the look on: a strong preset-like grade.
    ClipLook look;
    look.brightness = 0.1;
    look.contrast = 0.15;
    look.saturation = 0.2;
    look.warmth = 0.25;
    look.vignette = 0.4;
    look.blur = 0.3;
    look.fisheye = 0.3;
    figure("look chain, every stage, blur 0.3, 1080p",
        bestMs([&] { ClipLookFilters::applying(look, hd, QRectF(hd.rect()), EdgeMode::clamp); }));
    look.blur = 0;
    figure("look chain, every stage but blur, 1080p",
        bestMs([&] { ClipLookFilters::applying(look, hd, QRectF(hd.rect()), EdgeMode::clamp); }));
    figure("lanczos 4K to 1080p", bestMs([&] { lanczosScaled(uhd, QSize(1920, 1080)); }));
    figure("lanczos 1080p to 1900x1069", bestMs([&] { lanczosScaled(hd, QSize(1900, 1069)); }));
    return 0;
}
