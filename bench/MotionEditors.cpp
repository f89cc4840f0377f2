// The motion editors, offscreen, each in a host that echoes every edit back: a curve drag
// step on a 320-wide easing editor with its pace slider (the edit, the echo and the repaint
// of the plot, the overlay, the handles and the marks), and a keyframe list of 1,000 keys in
// a 280 × 600 scroll area: a row click's selection refresh and repaint, and a new key list
// shown. Median and 95th percentile of each, in milliseconds.
#include "App/DesignSystem/Motion/CubicBezierCurveEditor.h"
#include "App/DesignSystem/Motion/CubicBezierHandle.h"
#include "App/DesignSystem/Motion/KeyframeBulkList.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "BenchOptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

// The steps of each gesture, and the keys of the list.
int motionSteps() { return bench::fullOrSmoke(400, 1); }
int motionKeyCount() { return bench::fullOrSmoke(1000, 8); }

struct MotionFigures {
    double median;
    double p95;
};

MotionFigures motionFiguresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * (samples.size() - 1)))]; };
    return { at(0.5), at(0.95) };
}

void motionMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

void printMotion(const char* what, MotionFigures figures, const char* aim)
{
    std::printf("%s median: %.3f ms\n", what, figures.median);
    std::printf("%s p95: %.3f ms (aim < %s)\n", what, figures.p95, aim);
}

QList<LayerKeyframe> motionKeys(double offset)
{
    QList<LayerKeyframe> keys;
    keys.reserve(motionKeyCount());
    for (int i = 0; i < motionKeyCount(); ++i) {
        LayerKeyframe key;
        key.id = QUuid::createUuid();
        key.time = offset + i * 0.25;
        keys.append(key);
    }
    return keys;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    {
        MotionEasingEditor::Options options;
        options.footer = QStringLiteral("Easing shapes the move into this key.");
        MotionEasingEditor editor(options);
        ZoomEasing easing = ZoomEasing::bezier;
        CubicBezierEasing bezier { 0.34, 1.4, 0.64, 1 };
        double pace = 1;
        int edits = 0;
        QObject::connect(&editor, &MotionEasingEditor::easingChanged, &editor, [&](const EasingChange& change) {
            ++edits;
            easing = change.easing.value_or(easing);
            bezier = change.bezier.value_or(bezier);
            pace = change.pace.value_or(pace);
            editor.setValues(easing, pace, bezier);
        });
        editor.setValues(easing, pace, bezier);
        editor.setFixedWidth(320);
        editor.show();
        editor.layout()->activate();
        editor.adjustSize();
        editor.repaint();
        QApplication::processEvents();
        CubicBezierHandle* handle = editor.curveEditor()->handle(CubicBezierPlotGeometry::Handle::p1);
        const QPointF start = QRectF(handle->rect()).center();
        QWidget* plot = editor.curveEditor()->plot();
        // The pointer's plot point in the handle's coordinates as they are now: the handle
        // follows each echo.
        const auto inHandle = [&](QPointF plotPoint) {
            return plotPoint + QPointF(plot->mapTo(&editor, QPoint(0, 0)) - handle->mapTo(&editor, QPoint(0, 0)));
        };
        const QPointF centre = QRectF(plot->rect()).center();
        motionMouse(handle, QEvent::MouseButtonPress, start);
        QApplication::processEvents();
        std::vector<double> samples;
        for (int step = 0; step < motionSteps(); ++step) {
            // Round and round over the plot, crossing the marks' thresholds.
            const double angle = step * 0.05;
            const QPointF to = inHandle(centre + QPointF(std::cos(angle) * 60, std::sin(angle) * 40));
            QElapsedTimer timer;
            timer.start();
            motionMouse(handle, QEvent::MouseMove, to);
            QApplication::processEvents();
            samples.push_back(timer.nsecsElapsed() / 1e6);
        }
        motionMouse(handle, QEvent::MouseButtonRelease, start);
        if (edits < motionSteps())
            std::fprintf(stderr, "the curve drag wrote %d edits\n", edits);
        printMotion("easing editor curve drag step, 320 wide", motionFiguresOf(samples), "2");
    }

    {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto* list = new KeyframeBulkList;
        QList<LayerKeyframe> keys = motionKeys(0);
        QSet<QUuid> selected;
        QObject::connect(list, &KeyframeBulkList::selectionEdited, list, [&](const QSet<QUuid>& ids) {
            selected = ids;
            list->setSelectedIDs(ids);
        });
        list->setSummary([](const LayerKeyframe& key) {
            return key.time < 100 ? QStringLiteral("Star · Ease Out · 1.5×") : QStringLiteral("Linear · normal");
        });
        list->setKeys(keys);
        area.setWidget(list);
        area.resize(280, 600);
        area.show();
        area.repaint();
        QApplication::processEvents();
        std::vector<double> clicks;
        for (int step = 0; step < motionSteps(); ++step) {
            const int row = step % 8;
            const Qt::KeyboardModifiers modifiers
                = step % 3 == 0 ? Qt::ShiftModifier : (step % 3 == 1 ? Qt::ControlModifier : Qt::NoModifier);
            const QPointF at = QRectF(list->rowRect(row)).center();
            QElapsedTimer timer;
            timer.start();
            motionMouse(list->rows(), QEvent::MouseButtonPress, at, modifiers);
            motionMouse(list->rows(), QEvent::MouseButtonRelease, at, modifiers);
            QApplication::processEvents();
            clicks.push_back(timer.nsecsElapsed() / 1e6);
        }
        printMotion("keyframe list of 1000 keys, row click", motionFiguresOf(clicks), "2");

        std::vector<double> lists;
        for (int step = 0, steps = bench::fullOrSmoke(60, 1); step < steps; ++step) {
            const QList<LayerKeyframe> next = motionKeys(step);
            QElapsedTimer timer;
            timer.start();
            list->setKeys(next);
            QApplication::processEvents();
            lists.push_back(timer.nsecsElapsed() / 1e6);
        }
        printMotion("keyframe list of 1000 keys, new key list", motionFiguresOf(lists), "10");
    }
    return 0;
}
