// The crop sheets' stage, offscreen. A corner resize of 200 pointer moves with the loupe
// showing over a 2880 × 1620 still in a 1200 × 800 stage, each move timed with its paint:
// p95 under 8 ms. The longest stall of the main thread while a layer sheet loads the still
// of a 4K movie, once it is up: under 16 ms (its construction and first show are printed
// apart). Figures in milliseconds, with the machine's load.
#include "Features/Editor/Framing/CropStage.h"
#include "BenchInput.h"
#include "BenchLoad.h"
#include "BenchOptions.h"
#include "BenchTiming.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Framing/LayerCropEditorSheet.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;
using bench::elapsedMs;
using bench::sendMouse;

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QImage still(2880, 1620, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&still);
        painter.fillRect(still.rect(), QColor(40, 44, 52));
        for (int x = 0; x < still.width(); x += 96)
            painter.fillRect(x, 0, 48, still.height(), QColor(70, 110, 170));
    }
    CropStage stage;
    stage.resize(1200, 800);
    stage.setMediaSize(still.size());
    stage.setStill(still, CropStage::displaySourceFor(still));
    stage.interaction().setCropRect(QRectF(0.1, 0.1, 0.8, 0.8));
    stage.show();
    QApplication::processEvents();
    QImage canvas(stage.size(), QImage::Format_ARGB32_Premultiplied);

    const QRectF picture = stage.pictureRect();
    const QPointF corner(picture.left() + 0.9 * picture.width(), picture.top() + 0.9 * picture.height());
    sendMouse(stage, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    stage.finishAnimations();
    std::vector<double> moves;
    for (int i = 0, count = bench::fullOrSmoke(200, 1); i < count; ++i) {
        const QPointF at = corner - QPointF(i * 1.7, i * 1.1);
        const auto begin = std::chrono::steady_clock::now();
        sendMouse(stage, QEvent::MouseMove, at, Qt::LeftButton);
        stage.finishAnimations();
        stage.render(&canvas);
        moves.push_back(elapsedMs(begin));
    }
    sendMouse(stage, QEvent::MouseButtonRelease, corner, Qt::NoButton);
    std::sort(moves.begin(), moves.end());
    const double p50 = moves[moves.size() / 2];
    const double p95 = moves[std::min(moves.size() - 1, std::size_t(0.95 * double(moves.size())))];
    std::printf("load average: %s\n", bench::machineLoad(3).toUtf8().constData());
    std::printf("corner resize move with paint p50: %s ms\n", fixedText(p50, 3).c_str());
    std::printf("corner resize move with paint p95: %s ms\n", fixedText(p95, 3).c_str());

    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    TestPatternOptions movie;
    movie.durationSeconds = 1;
    movie.size = QSize(3840, 2160);
    writeTestPattern(QDir(package.path()).filePath(QStringLiteral("Media/uhd.mp4")), movie);
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = QStringLiteral("Media/uhd.mp4");
    media.width = 3840;
    media.height = 2160;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::broll;
    clip.kind = ClipKind::broll;
    clip.duration = MediaTime(1);
    clip.mediaID = media.id;

    // A 1 ms timer on the main thread: the longest gap between its ticks is the longest stall.
    double longestStall = 0;
    std::chrono::steady_clock::time_point lastTick;
    QTimer ticker;
    ticker.setInterval(1);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    const auto opened = std::chrono::steady_clock::now();
    lastTick = opened;
    ticker.start();
    LayerCropEditorSheet sheet(
        package.path(), media, clip, 0.5, 16.0 / 9.0, [](const TimelineClip&) {}, [] {});
    sheet.resize(1200, 800);
    sheet.show();
    const double construction = elapsedMs(opened);
    // From here on the still loads: what the user waits through with the sheet up.
    longestStall = 0;
    lastTick = std::chrono::steady_clock::now();
    QElapsedTimer waited;
    waited.start();
    while (!sheet.stage()->hasStill() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ticker.stop();
    std::printf("load average: %s\n", bench::machineLoad(3).toUtf8().constData());
    std::printf("4K still arrived: %s after %s ms\n", sheet.stage()->hasStill() ? "yes" : "no",
        fixedText(elapsedMs(opened), 1).c_str());
    std::printf("sheet construction and show: %s ms\n", fixedText(construction, 3).c_str());
    std::printf("longest main-thread stall after the show while the 4K still loads: %s ms\n",
        fixedText(longestStall, 3).c_str());
    return 0;
}
