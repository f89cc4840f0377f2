#include "Features/Screenshots/ScreenshotController.h"

#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/RecordingServices.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Screenshots/ScreenshotCaptureGeometry.h"
#include "Platform/Capture/CapturePixelMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

const QString kScreenUnreadable = QStringLiteral("Could not read the screen.");

// Writes the encoded bytes in place of any file there; the error text, or none.
std::optional<QString> encodeAndWriteScreenshot(const QImage& image, ScreenshotExportFormat format, double quality,
    const QString& path, const ScreenshotEncoder::AvifAvailability& avifAvailable)
{
    try {
        const QByteArray bytes = ScreenshotEncoder::encodedData(image, format, quality, avifAvailable);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        if (file.write(bytes) != bytes.size()) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        if (!file.commit())
            return file.errorString();
        return std::nullopt;
    } catch (const VelotrineError& error) {
        return error.errorDescription();
    }
}

} // namespace

ScreenshotController::ScreenshotController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_worker.setMaxThreadCount(1);
}

ScreenshotController::~ScreenshotController()
{
    *m_alive = false;
    if (m_regionPicker)
        m_regionPicker->dismissSilently();
    m_worker.waitForDone();
}

void ScreenshotController::setLastImage(const QImage& image)
{
    if (image.cacheKey() == m_lastImage.cacheKey() && image.isNull() == m_lastImage.isNull())
        return;
    m_lastImage = image;
    emit lastImageChanged();
}

void ScreenshotController::setStatusMessage(const std::optional<QString>& message)
{
    if (message == m_statusMessage)
        return;
    m_statusMessage = message;
    emit statusMessageChanged();
}

void ScreenshotController::setCapturing(bool capturing)
{
    if (capturing == m_isCapturing)
        return;
    m_isCapturing = capturing;
    emit isCapturingChanged();
}

void ScreenshotController::setPicking(bool picking)
{
    if (picking == m_isPicking)
        return;
    m_isPicking = picking;
    emit isPickingChanged();
}

bool ScreenshotController::includesOwnWindows() const
{
    return m_recordingSettings && m_recordingSettings->configuration().includeAppInCapture;
}

bool ScreenshotController::permissionGranted()
{
    if (!m_services.ensurePermission)
        return true;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        m_services.ensurePermission();
        return *alive;
    } catch (const VelotrineError& error) {
        if (*alive)
            setStatusMessage(error.errorDescription());
    } catch (const SystemError& error) {
        if (*alive)
            setStatusMessage(error.description());
    }
    return false;
}

bool ScreenshotController::startCapture()
{
    const std::shared_ptr<bool> alive = m_alive;
    setCapturing(true);
    if (permissionGranted())
        return true;
    if (*alive)
        setCapturing(false);
    return false;
}

std::optional<ShareableContentSnapshot> ScreenshotController::readContent()
{
    try {
        if (!m_services.content)
            throw SystemError(QStringLiteral("Screenshots"), 0, kScreenUnreadable);
        return m_services.content();
    } catch (const SystemError& error) {
        setStatusMessage(error.description());
    } catch (const VelotrineError& error) {
        setStatusMessage(error.errorDescription());
    }
    return std::nullopt;
}

void ScreenshotController::captureRegionInteractive()
{
    if (m_isCapturing || m_isPicking || m_regionPicker)
        return;
    // Set before the check: it spins the event loop, and a second click must find it.
    setPicking(true);
    if (!permissionGranted()) {
        if (!*m_alive)
            return;
        setPicking(false);
        return;
    }
    setStatusMessage(QStringLiteral("Draw a crop area, then Confirm"));
    m_regionPicker = m_services.makePicker ? m_services.makePicker() : nullptr;
    if (!m_regionPicker) {
        setPicking(false);
        return;
    }
    const QPointer<ScreenshotController> self(this);
    // The picker calls back from inside itself: it is released on a later turn.
    const auto releasePicker = [](ScreenshotController& controller) {
        const std::shared_ptr<RegionPicker> picker(std::move(controller.m_regionPicker));
        QTimer::singleShot(0, qApp, [picker] {});
    };
    m_regionPicker->begin(
        std::nullopt, std::nullopt, false,
        [self, releasePicker](const QRectF& rootRect) {
            if (!self)
                return;
            releasePicker(*self);
            self->captureRegion(rootRect);
        },
        [self, releasePicker] {
            if (!self)
                return;
            releasePicker(*self);
            self->setPicking(false);
            self->setStatusMessage(QStringLiteral("Cancelled"));
        });
}

QCoro::Task<QImage> ScreenshotController::grabOnWorker(std::function<QImage(ScreenImageGrabber&)> grab)
{
    QFuture<QImage> grabbed = QtConcurrent::run(&m_worker, [make = m_services.makeGrabber, grab = std::move(grab)] {
        const std::unique_ptr<ScreenImageGrabber> grabber = make ? make() : nullptr;
        return grabber ? grab(*grabber) : QImage();
    });
    co_return co_await grabbed;
}

QImage ScreenshotController::cutFromPortal(const QRectF& area, const QList<CaptureScreen>& screens)
{
    const ScreenshotPortalResult taken = m_services.portalScreenshot();
    if (taken.image.isNull()) {
        setStatusMessage(taken.failure);
        return {};
    }
    QRectF desktop;
    for (const CaptureScreen& screen : screens)
        desktop |= screen.frame;
    if (desktop.isEmpty())
        desktop = QRectF(QPointF(0, 0), QSizeF(taken.image.size()));
    const double factor = taken.image.width() / desktop.width();
    const QRectF pixels((area.topLeft() - desktop.topLeft()) * factor, area.size() * factor);
    return taken.image.copy(pixels.toAlignedRect());
}

void ScreenshotController::finishCapture(const QImage& picture, QSize pixelSize, double scale, const QString& success)
{
    if (picture.isNull()) {
        setStatusMessage(kScreenUnreadable);
        return;
    }
    QImage image = picture.size() == pixelSize ? picture : picture.copy(QRect(QPoint(0, 0), pixelSize));
    image.setDevicePixelRatio(std::max(1.0, scale));
    setLastImage(image);
    setStatusMessage(success);
}

QCoro::Task<> ScreenshotController::captureRegion(QRectF requested)
{
    const std::shared_ptr<bool> alive = m_alive;
    const auto end = [this] {
        setCapturing(false);
        setPicking(false);
    };
    if (!startCapture()) {
        if (*alive)
            setPicking(false);
        co_return;
    }
    const std::optional<ShareableContentSnapshot> content = readContent();
    if (!content) {
        end();
        co_return;
    }
    const QList<CaptureScreen> screens = m_services.screens ? m_services.screens() : QList<CaptureScreen>();
    const ScreenshotCaptureGeometry::RegionOutcome outcome
        = ScreenshotCaptureGeometry::regionPlan(requested, *content, screens);
    if (!outcome.plan) {
        setStatusMessage(outcome.failure);
        end();
        co_return;
    }
    const ScreenshotRegionPlan plan = *outcome.plan;
    // The root cannot leave windows out: the own ones are hidden while it is read, and the
    // picker's overlays (hidden already) must be gone from the server too.
    HiddenWindows hidden;
    if (m_services.ownWindows)
        hidden = m_services.ownWindows(!includesOwnWindows());
    if (m_services.portalScreenshot) {
        if (hidden.restore)
            hidden.restore();
        const QImage cut = cutFromPortal(plan.crop, screens);
        if (!cut.isNull())
            finishCapture(cut, plan.pixelSize.boundedTo(cut.size()), plan.scale,
                QStringLiteral("Captured %1×%2 crop").arg(plan.pixelSize.width()).arg(plan.pixelSize.height()));
        end();
        co_return;
    }
    ScreenAreaGrabOptions options;
    options.showsCursor = true;
    options.awaitUnmapped = hidden.awaitUnmapped;
    const QRect area(QPoint(int(std::floor(plan.crop.x() * plan.scale)), int(std::floor(plan.crop.y() * plan.scale))),
        plan.pixelSize);
    // Named: GCC 12 destroys a temporary inside a co_await operand twice.
    QCoro::Task<QImage> grabbing
        = grabOnWorker([area, options](ScreenImageGrabber& grabber) { return grabber.grabArea(area, options); });
    const QImage picture = co_await grabbing;
    if (hidden.restore)
        hidden.restore();
    if (!*alive)
        co_return;
    finishCapture(picture, plan.pixelSize, plan.scale,
        QStringLiteral("Captured %1×%2 crop").arg(plan.pixelSize.width()).arg(plan.pixelSize.height()));
    end();
}

QCoro::Task<> ScreenshotController::captureDisplay(std::uint32_t displayID)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (!startCapture())
        co_return;
    const std::optional<ShareableContentSnapshot> content = readContent();
    const ShareableDisplay* display = content ? content->display(displayID) : nullptr;
    if (!display) {
        if (content)
            setStatusMessage(QStringLiteral("That display isn’t available"));
        setCapturing(false);
        co_return;
    }
    const QList<CaptureScreen> screens = m_services.screens ? m_services.screens() : QList<CaptureScreen>();
    const QSize pixels = CapturePixelMetrics::pixelSize(
        display->frame.width(), display->frame.height(), 1, displayID, display->width, display->height, screens);
    const double scale = CapturePixelMetrics::backingScale(displayID, screens);
    const CaptureScreen* screen = screenOfDisplay(screens, displayID);
    const QString name = DisplayPreviewStore::displayName(screen ? screen->name : QString(), std::nullopt);
    if (m_services.portalScreenshot) {
        const QImage cut = cutFromPortal(display->frame, screens);
        if (!cut.isNull())
            finishCapture(cut, pixels.boundedTo(cut.size()), scale, QStringLiteral("Captured ") + name);
        setCapturing(false);
        co_return;
    }
    ScreenAreaGrabOptions options;
    options.showsCursor = true; // a display capture always shows the own windows
    const QRect area(display->frame.topLeft().toPoint(), pixels);
    // Named: GCC 12 destroys a temporary inside a co_await operand twice.
    QCoro::Task<QImage> grabbing
        = grabOnWorker([area, options](ScreenImageGrabber& grabber) { return grabber.grabArea(area, options); });
    const QImage picture = co_await grabbing;
    if (!*alive)
        co_return;
    finishCapture(picture, pixels, scale, QStringLiteral("Captured ") + name);
    setCapturing(false);
}

QCoro::Task<> ScreenshotController::captureWindow(std::uint32_t windowID, WindowPreviewStore& resolving)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (!startCapture())
        co_return;
    const std::optional<ShareableWindow> window = resolving.resolveWindow(windowID).window;
    if (!window) {
        setStatusMessage(QStringLiteral("That window isn’t available"));
        setCapturing(false);
        co_return;
    }
    const QList<CaptureScreen> screens = m_services.screens ? m_services.screens() : QList<CaptureScreen>();
    const double scale = ScreenshotCaptureGeometry::windowBackingScale(window->frame, screens);
    const QSize pixels = ScreenshotCaptureGeometry::windowPixelSize(window->frame.size(), scale);
    QCoro::Task<QImage> grabbing
        = grabOnWorker([windowID](ScreenImageGrabber& grabber) { return grabber.grabWindow(windowID); });
    const QImage picture = co_await grabbing;
    if (!*alive)
        co_return;
    if (picture.isNull()) {
        setStatusMessage(QStringLiteral("That window isn’t available"));
    } else {
        const QString owner
            = window->owningApplication ? window->owningApplication->applicationName.trimmed() : QString();
        finishCapture(picture, pixels.boundedTo(picture.size()), scale,
            QStringLiteral("Captured ") + (owner.isEmpty() ? QStringLiteral("Window") : owner));
    }
    setCapturing(false);
}

void ScreenshotController::copyToPasteboard(const QImage& image)
{
    const QImage source = image.isNull() ? m_lastImage : image;
    if (source.isNull())
        return;
    if (m_services.setClipboard)
        m_services.setClipboard(source);
    setStatusMessage(QStringLiteral("Copied"));
}

SavePanelRequest ScreenshotController::saveRequest(ScreenshotExportFormat format) const
{
    SavePanelRequest request;
    request.fileType = ScreenshotExportFormats::fileType(format);
    request.title = QStringLiteral("Save ") + ScreenshotExportFormats::label(format) + QStringLiteral(" Screenshot");
    request.suggestedName = SystemSavePanel::sanitizedSaveName(QStringLiteral("Screenshot"));
    request.rememberedFolder = SystemSavePanel::validatedDirectory(
        m_services.rememberedFolder ? m_services.rememberedFolder() : std::nullopt);
    request.standardFolder = QStandardPaths::PicturesLocation;
    return request;
}

QCoro::Task<bool> ScreenshotController::saveToFile(QImage image, ScreenshotExportFormat format, double quality)
{
    const QImage source = image.isNull() ? m_lastImage : image;
    if (source.isNull() || !m_services.runSavePanel)
        co_return false;
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<QString> path = m_services.runSavePanel(saveRequest(format));
    if (!*alive || !path || path->isEmpty())
        co_return false;
    // Remembered before encoding, so a failed save still opens there next time.
    if (m_services.rememberFolder)
        m_services.rememberFolder(QFileInfo(*path).absolutePath());
    QFuture<std::optional<QString>> written
        = QtConcurrent::run([source, format, quality, target = *path, avif = m_services.avifAvailable] {
              return encodeAndWriteScreenshot(source, format, quality, target, avif);
          });
    const std::optional<QString> error = co_await written;
    if (!*alive)
        co_return false;
    setStatusMessage(error ? *error : QStringLiteral("Saved ") + ScreenshotExportFormats::label(format));
    co_return !error;
}

} // namespace velotrine

#include "moc_ScreenshotController.cpp"
