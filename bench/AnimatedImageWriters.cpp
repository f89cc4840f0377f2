// Seconds per frame of the animated exports: a 15 s, 30 fps, 1280 x 720 GIF (palette and
// LZW) and animated WebP (method 4), fed through the export's frame road from a generated
// screen-like scene.

#include "BenchOptions.h"
#include "Platform/Imaging/ImageSequenceExportService.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace velotrine;

namespace {

constexpr double kFrameRate = 30;
const QSize kSize(1280, 720);

// The export's length: two frames in a smoke run.
double exportSeconds() { return bench::fullOrSmoke(15.0, 2 / kFrameRate); }

// A desktop with a text window that scrolls and a pointer that moves, so every frame
// differs from the last the way a screen recording does.
class SceneSource final : public ExportFrameSource {
public:
    SceneSource()
        : m_base(kSize, QImage::Format_ARGB32_Premultiplied)
    {
        QPainter painter(&m_base);
        QLinearGradient gradient(0, 0, kSize.width(), kSize.height());
        gradient.setColorAt(0, QColor(40, 60, 120));
        gradient.setColorAt(1, QColor(160, 80, 140));
        painter.fillRect(m_base.rect(), gradient);
        painter.setBrush(QColor(250, 250, 250));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRect(140, 90, 1000, 540), 12, 12);
        painter.fillRect(QRect(140, 90, 1000, 36), QColor(225, 225, 230));
    }

    double durationSeconds() override { return exportSeconds(); }

    QImage frameAt(double seconds) override
    {
        QImage frame = m_base.copy();
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(30, 30, 30));
        const int scroll = int(seconds * 40) % 24;
        for (int line = 0; line < 20; ++line)
            painter.drawText(QPoint(170, 160 + line * 24 - scroll),
                QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog").arg(line));
        const QPointF pointer(300 + 600 * (seconds / exportSeconds()), 200 + 200 * std::sin(seconds));
        painter.setBrush(Qt::black);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawPolygon(QPolygonF { pointer, pointer + QPointF(0, 22), pointer + QPointF(15, 15) });
        return frame;
    }

private:
    QImage m_base;
};

void measure(const char* name, ImageFileFormat format, const QString& path)
{
    SceneSource source;
    ImageSequenceRequest request;
    request.destination = path;
    request.format = format;
    request.frameRate = kFrameRate;
    request.timeRange = ImageSequenceSpan { 0, exportSeconds() };
    QElapsedTimer timer;
    timer.start();
    ImageSequenceExportService::exportFrames(source, request, {});
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double frames = exportSeconds() * kFrameRate;
    std::printf("%s 720p30 15 s: %.4f s/frame\n", name, seconds / frames);
    std::printf("%s 720p30 15 s total: %.2f s\n", name, seconds);
    std::printf("%s 720p30 15 s file: %.2f MB\n", name, double(QFileInfo(path).size()) / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;

    SceneSource scene;
    QElapsedTimer timer;
    timer.start();
    const int drawn = bench::fullOrSmoke(90, 1);
    for (int i = 0; i < drawn; ++i)
        (void)scene.frameAt(i / kFrameRate);
    std::printf("scene frame drawing: %.4f s/frame\n", double(timer.nsecsElapsed()) / 1e9 / drawn);

    measure("GIF", ImageFileFormat::gif, dir.filePath("bench.gif"));
    measure("WebP", ImageFileFormat::webp, dir.filePath("bench.webp"));
    return 0;
}
