// Milliseconds per frame for a mesh background with grain, drawn as the export draws it,
// at 1080p and 4K; and the cost when the picture comes from the background cache.
#include "Core/Models/CanvasGradientPresets.h"
#include "Core/Rendering/CanvasGradientPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace velotrine;

namespace {

double millisecondsPerCall(int calls, const std::function<void()>& call)
{
    call(); // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        call();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // "liquidPrism" has the most blobs of the presets (six); its grain is 0.38.
    const CanvasGradientSpec spec = CanvasGradientPresets::mesh().at(3).spec;
    const struct {
        const char* name;
        QSize size;
        int calls;
    } frames[] = {{"1080p", {1920, 1080}, 60}, {"4K", {3840, 2160}, 20}};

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
    return 0;
}
