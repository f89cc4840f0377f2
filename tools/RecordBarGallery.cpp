#include "tools/RecordBarGallery.h"

#include "Features/Recording/RecordBar/IdleRecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarRecordControl.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace velotrine::tool {

namespace {

bool saveBar(RecordingFloatingBar& bar, QSize size, const QString& path, QTextStream& out, QTextStream& err)
{
    bar.resize(size);
    bar.show();
    QApplication::processEvents();
    // The displays and their pictures arrive from the store's worker.
    if (RecordBarModel* model = bar.model()) {
        QElapsedTimer waited;
        waited.start();
        while (model->displayStore().isLoading() && waited.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    bar.resize(size); // appearing may ask for another size
    bar.layout()->activate();
    return saveWidgetPng(bar, path, out, err);
}

// A generated desktop picture: a diagonal gradient with a light window on it.
class GalleryGrabber final : public ScreenImageGrabber {
public:
    QImage grabArea(const QRect& area, const AreaOptions& = {}) override
    {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, area.width(), area.height());
        sky.setColorAt(0, QColor(40, 70, 140));
        sky.setColorAt(1, QColor(200, 90, 120));
        painter.fillRect(image.rect(), sky);
        painter.fillRect(
            QRect(area.width() / 6, area.height() / 5, area.width() / 2, area.height() / 2), QColor(245, 245, 245));
        return image;
    }
    QImage grabWindow(std::uint32_t) override { return {}; }
};

DisplayPreviewStore::Services galleryDisplays()
{
    DisplayPreviewStore::Services services;
    services.content = [] {
        ShareableContentSnapshot content;
        content.displays = { ShareableDisplay { 1, QRectF(0, 0, 2560, 1440), 2560, 1440 },
            ShareableDisplay { 2, QRectF(2560, 0, 1920, 1080), 1920, 1080 } };
        return content;
    };
    services.screens = [] {
        return QList<CaptureScreen> { CaptureScreen { 1, QRectF(0, 0, 2560, 1440), 1, true, QStringLiteral("DP-1") },
            CaptureScreen { 2, QRectF(2560, 0, 1920, 1080), 1, false, QStringLiteral("HDMI-1") } };
    };
    services.hardwareName = [](const CaptureScreen& screen) {
        return screen.name == QLatin1String("DP-1") ? QStringLiteral("Dell U2720Q") : QString();
    };
    services.makeGrabber = [] { return std::make_unique<GalleryGrabber>(); };
    return services;
}

std::unique_ptr<RecordingFloatingBar> modelBar(const std::shared_ptr<IdleRecordBarHost>& host)
{
    RecordBarModel::Services services;
    services.host = host;
    services.displaySources = galleryDisplays();
    return std::make_unique<RecordingFloatingBar>(true, new RecordBarModel(std::move(services)));
}

} // namespace

bool saveRecordBarGallery(const QDir& dir, const QString& tag, QTextStream& out, QTextStream& err)
{
    const auto path = [&](const char* name) {
        return dir.filePath(QStringLiteral("recordbar-%1-%2.png").arg(QLatin1String(name), tag));
    };
    const auto host = std::make_shared<IdleRecordBarHost>();

    std::unique_ptr<RecordingFloatingBar> collapsed = modelBar(host);
    collapsed->show();
    QApplication::processEvents();
    collapsed->model()->setOpenPanel(std::nullopt);
    if (!saveBar(*collapsed, { 72, 560 }, path("collapsed"), out, err))
        return false;

    std::unique_ptr<RecordingFloatingBar> screen = modelBar(host);
    if (!saveBar(*screen, { 632, 600 }, path("screen"), out, err))
        return false;

    std::unique_ptr<RecordingFloatingBar> banner = modelBar(host);
    banner->show();
    QApplication::processEvents();
    banner->model()->setOpenPanel(SourcePanel::window);
    banner->model()->setBanner(
        QStringLiteral("The camera is busy: another program is using it. Close that program, then try Webcam again."));
    if (!saveBar(*banner, { 916, 600 }, path("banner"), out, err))
        return false;

    // The recording form, drawn without a running session.
    RecordingFloatingBar recording(true);
    recording.rail()->setRecording(true);
    recording.rail()->recordControl()->setControl(RecordBarModel::RecordControl::recording);
    recording.rail()->recordControl()->setTime(RecordBarModel::timeString(67));
    return saveBar(recording, { 72, 180 }, path("recording"), out, err);
}

} // namespace velotrine::tool
