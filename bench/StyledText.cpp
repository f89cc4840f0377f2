// Draw cost of a 1080p two-line caption with highlight, stroke and shadow, single thread.
#include "BenchOptions.h"
#include "Render/Text/StyledTextPainter.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace velotrine;

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));

    TextClipStyle style = TextClipStyle::subtitleDefault(
        QStringLiteral("The quick brown fox jumps over the lazy dog while the narrator keeps talking"));
    style.fontName = QStringLiteral("DejaVu Sans");
    style.fontSize = 48;
    style.strokeWidth = 3;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
    style.shadow = true;
    style.shadowBlur = 6;
    const QRectF box(160, 850, 1600, 180);

    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    auto drawOnce = [&](double time) {
        frame.fill(Qt::darkGray);
        QPainter painter(&frame);
        StyledTextPainter::draw(style, painter, box, 1080, {}, time, 0, 6);
    };
    for (int i = 0, warmUps = bench::fullOrSmoke(10, 1); i < warmUps; ++i)
        drawOnce(i * 0.5);
    const int frames = bench::fullOrSmoke(200, 1);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i)
        drawOnce(6.0 * i / frames);
    const double ms = double(timer.nsecsElapsed()) / 1e6 / frames;
    std::printf("caption_1080p_highlight_stroke_shadow %.3f ms/frame\n", ms);

    // Without the box cache (a transform other than a translation draws directly).
    timer.restart();
    const int uncachedFrames = bench::fullOrSmoke(40, 1);
    for (int i = 0; i < uncachedFrames; ++i) {
        frame.fill(Qt::darkGray);
        QPainter painter(&frame);
        painter.setTransform(QTransform(1, 0.000001, 0, 1, 0, 0));
        StyledTextPainter::draw(style, painter, box, 1080, {}, 6.0 * i / uncachedFrames, 0, 6);
    }
    std::printf("caption_1080p_uncached %.3f ms/frame\n", double(timer.nsecsElapsed()) / 1e6 / uncachedFrames);
    return 0;
}
