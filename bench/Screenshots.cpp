// The screenshot tool's costs, each the median of a few runs:
// - grab: a 3840 x 2160 root of a private Xvfb through shared memory and through plain
//   GetImage (aim < 100 ms);
// - composite: a 5120 x 2880 picture with 50 marks (aim < 150 ms);
// - encoding: each format at 3840 x 2160, with the process's peak memory after it;
// - the longest stall of the main thread while a save encodes and writes (aim < 50 ms);
// - page paint: a grid of 30 window cards with thumbnails (aim < 4 ms).
#include "App/DesignSystem/LibraryCenteredGrid.h"
#include "BenchOptions.h"
#include "Features/Screenshots/ScreenshotComposite.h"
#include "Features/Screenshots/ScreenshotController.h"
#include "Features/Screenshots/ScreenshotEncoder.h"
#include "Features/Screenshots/ScreenshotSourceCard.h"
#include "Platform/Capture/X11/X11ScreenImageGrabber.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> double timedMs(int runs, Work work)
{
    std::vector<double> times;
    runs = bench::fullOrSmoke(runs, 1);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The screen's size: a small one in a smoke run.
QSize sized(QSize full) { return bench::fullOrSmoke(full, QSize(640, 360)); }

QImage screenPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(200, 120, 40));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(size.width() / 6, size.height() / 6, size.width() / 2, size.height() / 2), Qt::white);
    painter.setPen(Qt::black);
    for (int line = 0; line < 60; ++line)
        painter.drawText(
            size.width() / 5, size.height() / 5 + line * 24, QStringLiteral("The quick brown fox %1").arg(line));
    return image;
}

long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void benchGrab()
{
    QProcess server;
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments(
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(sized(QSize(3840, 2160)).width()).arg(sized(QSize(3840, 2160)).height()),
            QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    server.start();
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        std::printf("grab: Xvfb is not available\n");
        return;
    }
    const QByteArray display = ":" + server.readAllStandardOutput().trimmed();
    const auto grabber = X11ScreenImageGrabber::open(display);
    if (!grabber) {
        std::printf("grab: the private server cannot be reached\n");
    } else {
        const QRect root(QPoint(0, 0), sized(QSize(3840, 2160)));
        std::printf(
            "grab 3840x2160 root (shared memory): %.2f ms (aim < 100)\n", timedMs(7, [&] { grabber->grabArea(root); }));
        std::printf("grab 3840x2160 root with the pointer: %.2f ms (aim < 100)\n", timedMs(7, [&] {
            grabber->grabArea(root, { true, {} });
        }));
    }
    server.terminate();
    server.waitForFinished(5000);
}

void benchComposite()
{
    const QImage picture = screenPicture(sized(QSize(5120, 2880)));
    QList<ScreenshotEditorModel::Annotation> marks;
    for (int i = 0; i < 50; ++i) {
        ScreenshotEditorModel::Annotation mark;
        mark.id = QUuid::createUuid();
        mark.tool = ScreenshotEditorModel::allTools()[i % 5];
        mark.start = QPointF((i % 10) / 10.0, (i / 10) / 5.0);
        mark.end = mark.start + QPointF(0.08, 0.12);
        mark.text = QStringLiteral("Note %1").arg(i);
        marks.append(mark);
    }
    std::printf("composite 5120x2880 with 50 marks: %.2f ms (aim < 150)\n",
        timedMs(5, [&] { ScreenshotComposite::renderComposite(picture, marks); }));
}

void benchEncoding()
{
    const QImage picture = screenPicture(sized(QSize(3840, 2160)));
    for (const ScreenshotExportFormat format : ScreenshotExportFormats::all()) {
        qsizetype bytes = 0;
        const double ms = timedMs(3, [&] { bytes = ScreenshotEncoder::encodedData(picture, format, 0.85).size(); });
        std::printf("encode 3840x2160 %s: %.1f ms, %lld KB, peak memory %ld MB\n",
            qPrintable(ScreenshotExportFormats::label(format)), ms, static_cast<long long>(bytes / 1024),
            peakKilobytes() / 1024);
    }
}

void benchSaveStall()
{
    QTemporaryDir scratch;
    ScreenshotController::Services services;
    const QString target = scratch.filePath(QStringLiteral("Screenshot.avif"));
    services.runSavePanel = [target](const SavePanelRequest&) { return std::optional<QString>(target); };
    ScreenshotController controller(std::move(services));
    controller.setLastImage(screenPicture(sized(QSize(3840, 2160))));
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    beat.start();
    QCoro::waitFor(controller.saveToFile({}, ScreenshotExportFormat::avif, 0.85));
    beat.stop();
    std::printf("longest main-thread stall while saving a 3840x2160 AVIF: %.2f ms (aim < 50; %s)\n", longest / 1e6,
        qPrintable(controller.statusMessage().value_or(QString())));
}

void benchPagePaint()
{
    LibraryCenteredGrid grid(240, 28, ScreenshotSourceCard::cardHeight());
    grid.resize(1100, 800);
    const QImage thumbnail = screenPicture(QSize(960, 540));
    grid.setItems(30, [&](int index) -> QWidget* {
        return new ScreenshotSourceCard(
            QStringLiteral("Window %1").arg(index), QStringLiteral("Application"), thumbnail);
    });
    QImage target(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&target); // the first paint scales each thumbnail once
    std::printf("page paint, 30 window cards with thumbnails: %.2f ms (aim < 4)\n", timedMs(9, [&] {
        QPainter painter(&target);
        grid.render(&painter);
    }));
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchGrab();
    benchComposite();
    benchEncoding();
    benchSaveStall();
    benchPagePaint();
    return 0;
}
