// The screen pickers' two hot paths, single thread, offscreen: a drag step of the region
// overlay over a 3840 x 2160 frozen backdrop (the selection of 1280 x 720 moves by 10 px and
// the repaint it asks for is painted), and the window picker's hover hit test over 200
// candidate windows.

#include "BenchInput.h"
#include "BenchOptions.h"
#include "Features/Recording/Pickers/RegionPickerView.h"
#include "Features/Recording/Pickers/WindowPickerRules.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>

using namespace velotrine;
using bench::sendMouse;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

QImage noiseBackdrop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), int(random.bounded(256)));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QSize screen(3840, 2160);
    RegionPickerView view(PickerOverlaySpace { QRectF(QPointF(0, 0), QSizeF(screen)), 1 }, noiseBackdrop(screen));
    view.show();
    view.setCurrentRect(QRectF(400, 400, 1280, 720));
    QApplication::processEvents();

    const int kSteps = bench::fullOrSmoke(400, 1);
    QPointF pointer(1000, 700);
    sendMouse(view, QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    qint64 paintedPixels = 0;
    Clock::duration painting {};
    for (int step = 0; step < kSteps; ++step) {
        // Back and forth across the screen, 10 px a step.
        pointer.rx() += (step / 100) % 2 == 0 ? 10 : -10;
        const Clock::time_point start = Clock::now();
        sendMouse(view, QEvent::MouseMove, pointer, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        painting += Clock::now() - start;
        for (const QRect& rect : view.lastDirtyRegion())
            paintedPixels += qint64(rect.width()) * rect.height();
    }
    sendMouse(view, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    std::printf("region overlay drag step (3840 x 2160, 1280 x 720 moved 10 px): %.3f ms\n", ms(painting) / kSteps);
    std::printf("selection pixels repainted per drag step (besides the bar's own): %lld\n",
        static_cast<long long>(paintedPixels / kSteps));

    QList<ShareableWindow> candidates;
    QRandomGenerator random(11);
    for (int i = 0; i < 200; ++i) {
        ShareableWindow window;
        window.windowID = std::uint32_t(i + 1);
        window.frame
            = QRectF(random.bounded(3400), random.bounded(1900), 60 + random.bounded(1600), 60 + random.bounded(1000));
        window.outerFrame = window.frame.adjusted(0, -28, 0, 0);
        candidates.append(window);
    }
    const int kProbes = bench::fullOrSmoke(20000, 1);
    qint64 hits = 0;
    const Clock::time_point start = Clock::now();
    for (int probe = 0; probe < kProbes; ++probe) {
        const QPointF point((probe * 37) % 3840, (probe * 53) % 2160);
        hits += WindowPickerRules::windowAt(candidates, point).value_or(-1);
    }
    const Clock::duration hovering = Clock::now() - start;
    std::printf("hover hit test over 200 candidates: %.5f ms\n", ms(hovering) / kProbes);
    std::fprintf(stderr, "(checksum %lld)\n", static_cast<long long>(hits));
    return 0;
}
