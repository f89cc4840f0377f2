// Single-thread timings of the imaging filters, one figure per line.
#include "Platform/Imaging/GaussianBlur.h"
#include "Platform/Imaging/ParallelRows.h"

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

// Median of several runs, in milliseconds.
double medianMs(const std::function<void()>& run, int repeats = 15)
{
    run();
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void print(const char* name, double value, const char* unit) { std::printf("%s: %.2f %s\n", name, value, unit); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);

    const QImage hd = testFrame(1920, 1080);
    const QImage uhd = testFrame(3840, 2160);

    for (double radius : {2.0, 4.2, 7.0, 18.0}) {
        QImage work = hd;
        work.detach();
        const double ms = medianMs([&] {
            QImage copy = hd;
            gaussianBlur(copy, radius, EdgeMode::clamp);
        });
        std::printf("gaussian blur radius %.1f 1080p: %.2f ms\n", radius, ms);
    }
    print("gaussian blur radius 18 4K", medianMs([&] {
        QImage copy = uhd;
        gaussianBlur(copy, 18.0, EdgeMode::clamp);
    }), "ms");
    return 0;
}
