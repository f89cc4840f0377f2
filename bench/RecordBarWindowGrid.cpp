// The record bar's window panel, 560 wide, listing 30 windows (the store's cap), each
// grabbed at 1920 x 1080, offscreen. The first layout and paint (which scales every
// picture to its tile once) aims under 30 ms; the repaint after scrolling one row under
// 8 ms. Each paint renders into an image, so no window system is needed. Figures in
// milliseconds, the median of a few runs.
#include "Features/Recording/RecordBar/RecordBarWindowGrid.h"
#include "BenchOptions.h"
#include "Features/Recording/RecordBar/IdleRecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordBarWindowOptions.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kWindows = WindowPreviewStore::kMaximumItems;

// Full-HD pictures of a gradient with a light block, a different tint per window.
class FullHdGrabber final : public ScreenImageGrabber {
public:
    QImage grabArea(const QRect& area, const AreaOptions& = {}) override { return picture(area.size(), 0); }
    QImage grabWindow(std::uint32_t id) override { return picture({ 1920, 1080 }, int(id)); }

private:
    static QImage picture(QSize size, int seed)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, size.width(), size.height());
        sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 140, 160));
        sky.setColorAt(1, QColor(30, 30, 40));
        painter.fillRect(image.rect(), sky);
        painter.fillRect(
            QRect(size.width() / 5, size.height() / 4, size.width() / 2, size.height() / 2), QColor(240, 240, 240));
        return image;
    }
};

WindowPreviewStore::Services windows()
{
    WindowPreviewStore::Services services;
    services.content = [] {
        ShareableContentSnapshot content;
        for (int i = 0; i < kWindows; ++i) {
            ShareableWindow window;
            window.windowID = std::uint32_t(100 + i);
            window.title = QStringLiteral("Document %1 \u2014 a long window title that is elided").arg(i + 1);
            window.owningApplication = ShareableApplication { 5000 + i, QStringLiteral("Application %1").arg(i), {} };
            window.frame = window.outerFrame = QRectF(20 * i, 10 * i, 1920, 1080);
            window.isOnScreen = true;
            content.windows.append(window);
        }
        return content;
    };
    services.makeGrabber = [] { return std::make_unique<FullHdGrabber>(); };
    return services;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RecordBarModel::Services services;
    services.host = std::make_shared<IdleRecordBarHost>(RecordingMode::window);
    services.windowSources = windows();
    RecordBarModel model(std::move(services));
    model.refreshWindows();
    QElapsedTimer waited;
    waited.start();
    const auto allPictures = [&model] {
        const QList<WindowPreviewItem>& items = model.windowStore().items();
        return items.size() == kWindows && std::all_of(items.begin(), items.end(), [](const WindowPreviewItem& item) {
            return !item.thumbnail.isNull();
        });
    };
    while ((model.windowStore().isLoading() || !allPictures()) && waited.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    if (!allPictures()) {
        std::fprintf(stderr, "the window pictures did not arrive\n");
        return 1;
    }

    std::vector<double> first, scrolled;
    for (int run = 0, runs = bench::fullOrSmoke(7, 1); run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        RecordBarSidePanel panel(model, SourcePanel::window);
        panel.resize(RecordBarSidePanel::kWidth, 600);
        panel.show();
        panel.layout()->activate();
        QImage frame(panel.size(), QImage::Format_ARGB32_Premultiplied);
        panel.render(&frame);
        first.push_back(milliseconds(timer));

        RecordBarWindowPicker* picker = panel.windowOptions()->picker();
        QScrollBar* bar = picker->scrollArea()->verticalScrollBar();
        const int row = int(picker->grid()->rowHeight()) + RecordBarWindowGrid::kGap;
        bar->setValue(0);
        QWidget* viewport = picker->scrollArea()->viewport();
        QImage shown(viewport->size(), QImage::Format_ARGB32_Premultiplied);
        viewport->render(&shown);
        const int paintedBefore = picker->grid()->paintedCards();
        timer.restart();
        bar->setValue(row);
        viewport->render(&shown);
        scrolled.push_back(milliseconds(timer));
        if (picker->grid()->paintedCards() == paintedBefore) {
            std::fprintf(stderr, "the scrolled grid painted nothing\n");
            return 1;
        }
    }
    std::printf("window panel first layout and paint: %.2f ms (aim < 30)\n", median(first));
    std::printf("window panel repaint after scrolling one row: %.2f ms (aim < 8)\n", median(scrolled));
    return 0;
}
