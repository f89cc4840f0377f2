// Per-pixel filters on pictures of several sizes, called from a pool thread as the stage draws,
// 8 ms apart, each alternately as the filters choose (split over the pool above a size) and on
// the calling thread alone: the mean and p95 call in milliseconds, with the load. The
// chosen road should be no slower than one thread at any size. `[calls] [skip]`: calls per
// road (60) and how many of the filters to skip from the first.
#include "BenchLoad.h"
#include "BenchOptions.h"
#include "Platform/Imaging/ColorFilters.h"
#include "Platform/Imaging/LensFilters.h"
#include "Platform/Imaging/ParallelRows.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace velotrine;

namespace {

struct Figures {
    double mean = 0;
    double p95 = 0;
};

Figures figuresOf(std::vector<double> times)
{
    Figures f;
    for (double t : times)
        f.mean += t;
    f.mean /= double(times.size());
    std::sort(times.begin(), times.end());
    f.p95 = times[times.size() * 95 / 100];
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : bench::fullOrSmoke(60, 1);
    struct Kernel {
        const char* name;
        std::function<void(QImage&)> run;
    };
    std::vector<Kernel> kernels {
        { "temperature",
            [](QImage& f) {
                applyTemperatureAndTint(f, { 7460, 0 }, { 6500, 0 });
            } },
        { "controls", [](QImage& f) { applyColorControls(f, 1.3, 0.05, 1.1); } },
        { "vignette", [](QImage& f) { applyVignette(f, 0.75, 2.5); } },
        { "bump",
            [](QImage& f) { f = bumpDistorted(f, QPointF(f.width() / 2.0, f.height() / 2.0), f.width() * 0.6, 0.3); } },
        { "straight",
            [](QImage& f) {
                ColorMatrix m;
                m.alpha = { 0, 0, 0, 0.8f };
                applyColorMatrix(f, m);
            } },
    };
    if (argc > 2)
        kernels.erase(kernels.begin(), kernels.begin() + std::atoi(argv[2]));
    std::vector<QSize> sizes { { 256, 144 }, { 512, 288 }, { 640, 360 }, { 960, 540 }, { 1280, 720 }, { 1920, 1080 } };
    if (bench::smokeRun())
        sizes.resize(1);
    QThreadPool* pool = QThreadPool::globalInstance();
    for (const Kernel& kernel : kernels) {
        for (const QSize size : sizes) {
            QImage frame(size, QImage::Format_ARGB32_Premultiplied);
            frame.fill(QColor(120, 90, 200));
            std::vector<double> chosen;
            std::vector<double> alone;
            QSemaphore done;
            pool->reserveThread();
            pool->startOnReservedThread([&] {
                for (int i = 0; i < calls * 2; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(8));
                    const bool choosing = i % 2 == 0;
                    setImagingThreadLimit(choosing ? 0 : 1);
                    QImage copy = frame.copy();
                    const auto start = std::chrono::steady_clock::now();
                    kernel.run(copy);
                    const double ms
                        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                    (choosing ? chosen : alone).push_back(ms);
                }
                done.release();
            });
            done.acquire();
            setImagingThreadLimit(0);
            const Figures a = figuresOf(chosen);
            const Figures b = figuresOf(alone);
            const std::string at
                = std::string(kernel.name) + ' ' + std::to_string(size.width()) + 'x' + std::to_string(size.height());
            const std::string loadNow = bench::machineLoad().toStdString();
            std::printf("%s as chosen, mean: %.3f ms (load %s)\n", at.c_str(), a.mean, loadNow.c_str());
            std::printf("%s as chosen, p95: %.3f ms (load %s)\n", at.c_str(), a.p95, loadNow.c_str());
            std::printf("%s on one thread, mean: %.3f ms (load %s)\n", at.c_str(), b.mean, loadNow.c_str());
            std::printf("%s on one thread, p95: %.3f ms (load %s)\n", at.c_str(), b.p95, loadNow.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
