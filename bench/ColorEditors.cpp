// The colour and background editors, offscreen, 360 wide, each in a host that echoes every
// edit back as an inspector does: a hue drag step, a stop drag step (6 stops, the stop panel
// open) and a blob drag step (a 6-blob mesh preset with grain on the 120-high map), each the
// edit, the echo and the repaint of what changed; and the gradient editor's first show
// with its 16 preset chips uncached. Median and 95th percentile of each, in milliseconds.
#include "BenchOptions.h"
#include "Core/Models/CanvasGradientPresets.h"
#include "Features/Editor/Style/CanvasGradientEditor.h"
#include "Features/Editor/Style/GradientStopBar.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/MeshBlobMap.h"
#include "Features/Editor/Style/SpectrumHueSlider.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kWidth = 360;
// The steps of each drag.
int stepCount() { return bench::fullOrSmoke(400, 2); }

struct Figures {
    double median;
    double p95;
};

Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * (samples.size() - 1)))]; };
    return { at(0.5), at(0.95) };
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Each step: a move to `point(step)` on `target`, the echo inside the signal, then the
// repaint of what the step changed, as the event loop does it (only the dirty widgets).
std::vector<double> dragSteps(QWidget* whole, QWidget* target, QPointF start, const std::function<QPointF(int)>& point)
{
    whole->repaint();
    QApplication::processEvents();
    sendMouse(target, QEvent::MouseButtonPress, start);
    QApplication::processEvents();
    std::vector<double> samples;
    for (int step = 0; step < stepCount(); ++step) {
        QElapsedTimer timer;
        timer.start();
        sendMouse(target, QEvent::MouseMove, point(step));
        QApplication::processEvents();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    sendMouse(target, QEvent::MouseButtonRelease, point(stepCount() - 1));
    return samples;
}

struct EchoedEditor {
    explicit EchoedEditor(const CanvasGradientSpec& gradient)
    {
        editor.setSpec(gradient);
        QObject::connect(&editor, &CanvasGradientEditor::specEdited, &editor, [this](const CanvasGradientSpec& edited) {
            ++edits;
            editor.setSpec(edited);
        });
        editor.setFixedWidth(kWidth);
        editor.show();
        editor.layout()->activate();
        editor.resize(kWidth, editor.sizeHint().height());
        editor.layout()->activate();
    }
    CanvasGradientEditor editor;
    int edits = 0;
};

void print(const char* what, Figures figures, const char* aim)
{
    std::printf("%s median: %.3f ms\n", what, figures.median);
    std::printf("%s p95: %.3f ms (aim < %s)\n", what, figures.p95, aim);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    {
        InAppColorSelector selector({ QStringLiteral("Fill") });
        selector.setHex(QStringLiteral("#3366CC"));
        int edits = 0;
        QObject::connect(&selector, &InAppColorSelector::colorEdited, &selector, [&](const ColorEdit& edit) {
            ++edits;
            selector.setHex(edit.hex);
        });
        selector.resize(kWidth, selector.sizeHint().height());
        selector.show();
        selector.layout()->activate();
        SpectrumHueSlider* strip = selector.hueSlider();
        const double usable = strip->width() - 16;
        const auto samples = dragSteps(
            &selector, strip, QPointF(8, 9), [&](int step) { return QPointF(8 + std::fmod(step * 3.7, usable), 9); });
        if (edits < stepCount()) {
            std::fprintf(stderr, "the hue drag wrote %d edits\n", edits);
            return 1;
        }
        print("hue drag step", figuresOf(samples), "2 ms");
    }

    {
        CanvasGradientSpec linear;
        linear.kind = CanvasGradientSpec::Kind::linear;
        const char* colors[] = { "#FF0000", "#FFAA00", "#FFFF00", "#00FF88", "#0088FF", "#AA00FF" };
        for (int i = 0; i < 6; ++i)
            linear.stops.append(CanvasGradientStop(QString::fromLatin1(colors[i]), i / 5.0));
        EchoedEditor host(linear);
        GradientStopBar* bar = host.editor.stopBar();
        const double width = bar->width();
        const auto samples = dragSteps(
            &host.editor, bar, QPointF(8, 18), [&](int step) { return QPointF(std::fmod(step * 2.3, width), 18); });
        if (host.edits < stepCount()) {
            std::fprintf(stderr, "the stop drag wrote %d edits\n", host.edits);
            return 1;
        }
        print("stop drag step (6 stops, panel open)", figuresOf(samples), "3 ms");
    }

    {
        CanvasGradientSpec mesh;
        for (const CanvasGradientPreset& preset : CanvasGradientPresets::mesh()) {
            if (preset.spec.meshPoints.size() >= 6 && preset.spec.grain > 0.02) {
                mesh = preset.spec;
                break;
            }
        }
        while (mesh.meshPoints.size() < 6)
            mesh.addMeshPoint(0.1 * double(mesh.meshPoints.size()), 0.5);
        mesh.grain = std::max(mesh.grain, 0.3);
        EchoedEditor host(mesh);
        MeshBlobMap* map = host.editor.blobMap();
        const CanvasMeshPoint& first = mesh.meshPoints.front();
        const QPointF start(first.x * map->width(), first.y * map->height());
        const auto samples = dragSteps(&host.editor, map, start, [&](int step) {
            return QPointF(20 + std::fmod(step * 1.9, map->width() - 40), 20 + std::fmod(step * 0.7, 80));
        });
        if (host.edits < stepCount()) {
            std::fprintf(stderr, "the blob drag wrote %d edits\n", host.edits);
            return 1;
        }
        print("blob drag step (6 blobs, grain)", figuresOf(samples), "4 ms");
    }

    {
        std::vector<double> samples;
        for (int run = 0, runs = bench::fullOrSmoke(9, 1); run < runs; ++run) {
            CanvasGradientPainter::clearBackgroundCache();
            QElapsedTimer timer;
            timer.start();
            CanvasGradientEditor editor;
            editor.setSpec(CanvasGradientPresets::mesh().at(run % 4).spec);
            editor.setFixedWidth(kWidth);
            editor.show();
            editor.layout()->activate();
            editor.resize(kWidth, editor.sizeHint().height());
            editor.layout()->activate();
            QImage frame(editor.size(), QImage::Format_ARGB32_Premultiplied);
            editor.render(&frame);
            samples.push_back(timer.nsecsElapsed() / 1e6);
        }
        const Figures figures = figuresOf(samples);
        std::printf("gradient editor first show, 16 chips uncached median: %.2f ms (aim < 30)\n", figures.median);
        std::printf("gradient editor first show, 16 chips uncached p95: %.2f ms\n", figures.p95);
    }
    return 0;
}
