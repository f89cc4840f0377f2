// Milliseconds per frame for a mesh background with grain, drawn as the export draws it,
// at 1080p and 4K; and the cost when the picture comes from the background cache.
#include "BenchOptions.h"
#include "Core/Models/CanvasGradientPresets.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velotrine;

namespace {

// The median of single calls: other work on a shared machine only ever adds time, and the
// median keeps the figure from following it.
double millisecondsPerCall(int calls, const std::function<void()>& call)
{
    call(); // warm up
    std::vector<double> times;
    calls = bench::fullOrSmoke(calls, 1);
    for (int i = 0; i < calls; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QGuiApplication app(argc, argv);
    // "liquidPrism" has the most blobs of the presets (six); its grain is 0.38.
    const CanvasGradientSpec spec = CanvasGradientPresets::mesh().at(3).spec;
    const struct {
        const char* name;
        QSize size;
        int calls;
    } frames[] = { { "1080p", { 1920, 1080 }, 101 }, { "4K", { 3840, 2160 }, 41 } };

    std::printf("threads: %d\n", QThreadPool::globalInstance()->maxThreadCount());
    for (const auto& frame : frames) {
        QImage target(frame.size, QImage::Format_ARGB32_Premultiplied);
        const double drawn = millisecondsPerCall(frame.calls, [&] {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            CanvasGradientPainter::draw(painter, spec, QSizeF(frame.size));
        });
        std::printf("mesh with grain %s: %.2f ms/frame\n", frame.name, drawn);

        const double cached = millisecondsPerCall(frame.calls, [&] {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            painter.drawImage(0, 0, CanvasGradientPainter::cachedBackground(spec, frame.size, GradientLook::exported));
        });
        std::printf("mesh with grain %s, cached: %.2f ms/frame\n", frame.name, cached);
    }

    // The same work on two threads (one pool thread and the caller), as on a two-core machine.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QImage target(frames[0].size, QImage::Format_ARGB32_Premultiplied);
    const double twoThreads = millisecondsPerCall(21, [&] {
        QPainter painter(&target);
        CanvasGradientPainter::draw(painter, spec, QSizeF(frames[0].size));
    });
    std::printf("mesh with grain 1080p, two threads: %.2f ms/frame\n", twoThreads);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    return 0;
}
