// One update of the export dialog's progress face at 960 × 700 when a new 1920 × 1080 preview
// picture arrives: the picture scaled to the card once, then the whole face painted. Single
// thread, as the dialog does it on the main thread.
#include "Features/Export/Sheet/ExportProgressOverlay.h"
#include "BenchOptions.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"
#include "Features/Export/Sheet/ExportSheetModel.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

class FrameEngine : public ExportSheetEngine {
public:
    void startExport(const ExportRunRequest&) override { }
    void startOptimizeDelivery(const QString&, const QString&) override { }
    std::optional<QString> lastFailureMessage() const override { return std::nullopt; }
    std::optional<ExportDeliveryOptimizer::Result> lastDelivery() const override { return std::nullopt; }
    double progress() const override { return 0.42; }
    ExportPhase phase() const override { return ExportPhase::rendering; }
    QString statusText() const override { return QStringLiteral("Rendering video\u2026"); }
    QImage previewFrame() const override { return m_frame; }

    void send(const QImage& frame)
    {
        m_frame = frame;
        emit previewFrameChanged();
    }

private:
    QImage m_frame;
};

QImage picture(int shade)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(shade, 40, 200));
    gradient.setColorAt(1, QColor(20, 200 - shade / 2, 90));
    p.fillRect(image.rect(), gradient);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
    ExportSheetModel::Inputs inputs;
    inputs.defaults = &defaults;
    ExportSheetModel model(std::move(inputs));
    FrameEngine engine;
    ExportProgressOverlay overlay(model, engine);
    overlay.resize(960, 700);
    overlay.setActive(true);
    QImage target(960, 700, QImage::Format_ARGB32_Premultiplied);
    const QImage frames[] = { picture(30), picture(220) };
    const auto update = [&](int i) {
        engine.send(frames[i % 2]);
        QPainter painter(&target);
        overlay.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    for (int i = 0, warmUps = bench::fullOrSmoke(5, 1); i < warmUps; ++i)
        update(i);
    const int kRounds = bench::fullOrSmoke(60, 1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
        update(i);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("export_progress_overlay_update %.2f ms\n", ms / kRounds);
    return overlay.hasFrame() ? 0 : 1;
}
