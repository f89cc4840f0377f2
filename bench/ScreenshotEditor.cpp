// The screenshot editor with a 3840 × 2160 capture in a 1400 × 900 editor and 100 marks,
// offscreen. Paint: one pointer move of a rectangle drag with the paint it asks for, p95
// (target under 4 ms); the whole canvas painted during the drag and a note's move, which
// redraws every mark, are printed beside it. Hit tests: hitTestText plus hitTestShape over the 100 marks at a
// point no mark holds, so every mark is tried, mean (target under 50 µs). Crop: applying a
// crop to the 4K picture with its marks, mean (target under 30 ms).
#include "BenchInput.h"
#include "BenchLoad.h"
#include "BenchOptions.h"
#include "BenchTiming.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotCrop.h"
#include "Features/Screenshots/ScreenshotEditorView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;
using bench::elapsedMs;
using bench::sendMouse;
using ScreenshotEditorModel::Annotation;
using ScreenshotEditorModel::Tool;

namespace {

QImage capture()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 120)
        painter.fillRect(x, 0, 60, image.height(), QColor(40 + x % 200, 80, 140));
    return image;
}

// 100 marks of every kind spread over the canvas; a fifth of them notes.
QList<Annotation> hundredMarks()
{
    QList<Annotation> marks;
    const Tool kinds[] = { Tool::arrow, Tool::rectangle, Tool::circle, Tool::highlight, Tool::text };
    for (int i = 0; i < 100; ++i) {
        Annotation mark;
        mark.id = QUuid::createUuid();
        mark.tool = kinds[i % 5];
        const QPointF at(0.05 + 0.009 * i, 0.1 + 0.008 * (i % 10) * 9);
        mark.start = at;
        mark.end = mark.tool == Tool::text ? at : at + QPointF(0.04, 0.03);
        mark.text = QStringLiteral("Note %1").arg(i);
        marks.append(mark);
    }
    return marks;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("load %s\n", qPrintable(bench::machineLoad()));

    ScreenshotEditorView editor(capture(), {}, nullptr);
    editor.resize(1400, 900);
    editor.show();
    QApplication::processEvents();
    editor.edit([](ScreenshotEditorState& state) {
        state.shapes = hundredMarks();
        state.tool = Tool::rectangle;
    });
    ScreenshotCanvas& canvas = *editor.canvas();
    const QSizeF size = canvas.canvasSize();
    std::printf("canvas %.0f x %.0f points\n", size.width(), size.height());
    QImage target(canvas.size() * canvas.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(canvas.devicePixelRatio());
    canvas.render(&target); // builds the picture's pixmap once

    {
        // The picture alone, for comparison.
        const ScreenshotEditorState saved = editor.state();
        editor.edit([](ScreenshotEditorState& state) { state.shapes.clear(); });
        std::vector<double> bare;
        for (int i = 0, count = bench::fullOrSmoke(100, 1); i < count; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            canvas.render(&target);
            bare.push_back(elapsedMs(begin));
        }
        std::sort(bare.begin(), bare.end());
        std::printf("paint of the picture alone p50 %.3f ms\n", bare[bare.size() / 2]);
        editor.edit([&saved](ScreenshotEditorState& state) { state = saved; });
    }

    const QPointF from(100, 100);
    sendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    std::vector<double> moves;
    std::vector<double> fullRenders;
    for (int i = 1, count = bench::fullOrSmoke(300, 3); i <= count; ++i) { // every third also renders whole
        // The move and the paint it asks for, as the window does them.
        const auto begin = std::chrono::steady_clock::now();
        sendMouse(canvas, QEvent::MouseMove, from + QPointF(i * 2.5, i * 1.5), Qt::LeftButton);
        QApplication::processEvents();
        moves.push_back(elapsedMs(begin));
        if (i % 3 == 0) {
            const auto whole = std::chrono::steady_clock::now();
            canvas.render(&target);
            fullRenders.push_back(elapsedMs(whole));
        }
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, from + QPointF(750, 450), Qt::NoButton);
    std::sort(moves.begin(), moves.end());
    std::printf("paint per drag move p50 %.3f ms\n", moves[moves.size() / 2]);
    std::printf("paint per drag move p95 %.3f ms (target < 4)\n", moves[moves.size() * 95 / 100]);
    std::sort(fullRenders.begin(), fullRenders.end());
    std::printf("whole canvas during a drag p95 %.3f ms\n", fullRenders[fullRenders.size() * 95 / 100]);

    // Moving a note changes the marks, so each move redraws all of them.
    editor.edit([](ScreenshotEditorState& state) { state.tool = Tool::text; });
    const Annotation& note = editor.state().shapes[4];
    const QPointF grip
        = ScreenshotAnnotationGeometry::placedCorner(note, ScreenshotAnnotationGeometry::textBoxSize(note, false), size)
        + QPointF(5, 5);
    sendMouse(canvas, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    std::vector<double> noteMoves;
    for (int i = 1, count = bench::fullOrSmoke(100, 1); i <= count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        sendMouse(canvas, QEvent::MouseMove, grip + QPointF(i * 3, i), Qt::LeftButton);
        QApplication::processEvents();
        noteMoves.push_back(elapsedMs(begin));
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, grip + QPointF(300, 100), Qt::NoButton);
    std::sort(noteMoves.begin(), noteMoves.end());
    std::printf("paint per note move p95 %.3f ms\n", noteMoves[noteMoves.size() * 95 / 100]);

    ScreenshotEditorState state;
    state.shapes = hundredMarks();
    const QPointF nowhere(size.width() - 2, 2);
    const int kHitRounds = bench::fullOrSmoke(20000, 1);
    int found = 0;
    const auto hitBegin = std::chrono::steady_clock::now();
    for (int i = 0; i < kHitRounds; ++i) {
        found += ScreenshotAnnotationGeometry::hitTestText(state, nowhere, size).has_value();
        found += ScreenshotAnnotationGeometry::hitTestShape(state, nowhere, size).has_value();
    }
    const double hitMicroseconds = elapsedMs(hitBegin) * 1000 / kHitRounds;
    std::printf("hit tests over 100 marks %.2f us (target < 50)%s\n", hitMicroseconds, found ? " [hit]" : "");

    const QImage picture = capture();
    const int kCropRounds = bench::fullOrSmoke(20, 1);
    double cropTotal = 0;
    for (int i = 0; i < kCropRounds; ++i) {
        ScreenshotEditorState cropping = state;
        cropping.tool = Tool::crop;
        cropping.cropDraft = ScreenshotEditorModel::CropDraft { QRectF(100, 80, 900, 500), size };
        const auto begin = std::chrono::steady_clock::now();
        const std::optional<QImage> cut = ScreenshotCrop::applyCrop(cropping, picture);
        cropTotal += elapsedMs(begin);
        if (!cut)
            return 1;
    }
    std::printf("apply crop %.2f ms (target < 30)\n", cropTotal / kCropRounds);
    return 0;
}
