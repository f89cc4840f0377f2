#pragma once

#include "Features/Export/SystemSavePanel.h"
#include "Features/Screenshots/ScreenshotEncoder.h"
#include "Features/Screenshots/ScreenshotExportFormat.h"
#include "Features/Screenshots/ScreenshotPortal.h"
#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/ScreenImageGrabber.h"
#include "Platform/Capture/ShareableContent.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class RecordingSettingsStore;
class RegionPicker;
class WindowPreviewStore;

// The model of the screenshot page: takes one still picture of a drawn region, a display
// or a window, keeps the last one, and copies or saves pictures. Every outcome, success or
// failure, is one status line; nothing throws out of it.
//
// States: idle → picking (captureRegionInteractive, before the permission check, which may
// spin the event loop) → capturing (the confirmed region) → idle; a cancel or a failed check
// goes back to idle from picking. Display and window captures go idle → capturing → idle.
//
// Threads: main thread. Pictures are grabbed on the controller's worker thread (one grabber
// per capture, made there) and posted back; saves encode and write on the global pool and
// post their status back while the controller lives.
class ScreenshotController final : public QObject {
    Q_OBJECT

public:
    // The application windows a region grab hides when they must not show, and how to bring
    // them back.
    struct HiddenWindows {
        QList<std::uint32_t> awaitUnmapped; // every own top-level that must be gone from the screen
        std::function<void()> restore; // shows the hidden ones again, the active one activated
    };

    struct Services {
        // What can be captured; throws SystemError when the window system cannot be asked.
        std::function<ShareableContentSnapshot()> content;
        std::function<QList<CaptureScreen>()> screens;
        // Made and used on the worker thread.
        std::function<std::unique_ptr<ScreenImageGrabber>()> makeGrabber;
        // Throws VelotrineError when screen capture does not work; may spin the event loop.
        std::function<void()> ensurePermission;
        std::function<std::unique_ptr<RegionPicker>()> makePicker;
        std::function<void(const QImage&)> setClipboard;
        // Runs the save panel; none when cancelled.
        std::function<std::optional<QString>(const SavePanelRequest&)> runSavePanel;
        // Hides the visible own windows when `hideVisible`; always names the hidden ones.
        std::function<HiddenWindows(bool hideVisible)> ownWindows;
        // The last folder a file was saved in, and how a new one is remembered.
        std::function<std::optional<QString>()> rememberedFolder;
        std::function<void(const QString& folder)> rememberFolder;
        ScreenshotEncoder::AvifAvailability avifAvailable;
        // The portal's route (Wayland): displays and regions are cut from the Screenshot
        // portal's picture of the whole desktop. Null on X11.
        std::function<ScreenshotPortalResult()> portalScreenshot;

        // The running program's: the X server (or the portal), Qt's clipboard and windows,
        // the permission service, the system save panel and the editor settings.
        static Services platform(class EditorSettingsStore* editorSettings, QWidget* dialogParent);
    };

    explicit ScreenshotController(Services services, QObject* parent = nullptr);
    ~ScreenshotController() override;

    const QImage& lastImage() const { return m_lastImage; }
    void setLastImage(const QImage& image);
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const std::optional<QString>& message);
    bool isCapturing() const { return m_isCapturing; }
    // From the start of an interactive region until its capture ends, it is cancelled or the
    // permission check fails: a second start is refused.
    bool isPicking() const { return m_isPicking; }

    // The recording plan whose includeAppInCapture the region grabs follow; none: the
    // default plan (own windows left out). Not owned.
    void setRecordingSettings(const RecordingSettingsStore* settings) { m_recordingSettings = settings; }
    bool includesOwnWindows() const;

    // Opens the region picker and captures the confirmed rectangle (root pixels). Returns
    // at once; refused while picking or capturing.
    void captureRegionInteractive();
    QCoro::Task<> captureRegion(QRectF requested);
    QCoro::Task<> captureDisplay(std::uint32_t displayID);
    QCoro::Task<> captureWindow(std::uint32_t windowID, WindowPreviewStore& resolving);

    // A null image means lastImage; with neither, nothing changes.
    void copyToPasteboard(const QImage& image = {});
    // Runs the panel, remembers the folder, then encodes and writes off the main thread; the
    // returned task ends when the status is set (or at once after a cancel), true when the
    // file was written.
    QCoro::Task<bool> saveToFile(QImage image, ScreenshotExportFormat format, double quality);

    // The panel's request for a format.
    SavePanelRequest saveRequest(ScreenshotExportFormat format) const;

signals:
    void lastImageChanged();
    void statusMessageChanged();
    void isCapturingChanged();
    void isPickingChanged();

private:
    // A grab that is done on the worker; the picture is null when it failed.
    QCoro::Task<QImage> grabOnWorker(std::function<QImage(ScreenImageGrabber&)> grab);
    // The part of the portal's desktop picture that shows `area` (global points); null with
    // the status set when the portal fails.
    QImage cutFromPortal(const QRectF& area, const QList<CaptureScreen>& screens);
    void setCapturing(bool capturing);
    void setPicking(bool picking);
    bool permissionGranted();
    // Capturing, then the permission check; false, idle again, when it is refused (or the
    // controller went away while it waited).
    bool startCapture();
    std::optional<ShareableContentSnapshot> readContent();
    void finishCapture(const QImage& picture, QSize pixelSize, double scale, const QString& success);

    Services m_services;
    QImage m_lastImage;
    std::optional<QString> m_statusMessage;
    bool m_isCapturing = false;
    bool m_isPicking = false;
    const RecordingSettingsStore* m_recordingSettings = nullptr;
    std::unique_ptr<RegionPicker> m_regionPicker;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QThreadPool m_worker; // one thread: captures take their turns
};

} // namespace velotrine
