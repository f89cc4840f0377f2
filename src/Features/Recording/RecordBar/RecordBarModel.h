#pragma once

#include "Core/Models/RecordingConfiguration.h"
#include "Core/Models/RegionPreset.h"
#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/RecordBar/RecordBarPlanChecks.h"
#include "Features/Recording/RecordBar/RecordBarServices.h"
#include "Features/Recording/RecordBar/SourcePanel.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Platform/Capture/DeviceCaptureBackend.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velotrine {

class RecordBarHost;

// The record bar's state and operations, apart from its widgets: which side panel is open,
// the message banner, the option toggles and the closing of the bar. It edits the plan in
// the host's settings store and saves it after every change. Main thread.
class RecordBarModel final : public QObject {
    Q_OBJECT

public:
    enum class AssignSlot { primary, secondary };
    // The rail's record control, by the session's phase.
    enum class RecordControl { record, pickingWindow, pickingRegion, recording, finishing, retry };
    // The large button under the plan.
    enum class PlanButton { start, stop, waiting, finishing };

    using Services = RecordBarServices;

    static constexpr qint64 kDeviceWaitMs = 4000;
    // After raising a chosen window, the panel comes back in front this much later: a precise
    // single-shot child timer named velotrine-raise-settle, which every tap stops and a good
    // tap starts again.
    static constexpr int kRaiseSettleMs = 120;

    // How a window card shows: the slot it fills and whether it is drawn selected.
    struct WindowCardFlags {
        bool isSlot1 = false;
        bool isSlot2 = false;
        bool isSelected = false;
        bool operator==(const WindowCardFlags&) const = default;
    };

    static constexpr double kFadedOpacity = 0.45;

    explicit RecordBarModel(Services services, QObject* parent = nullptr);

    std::optional<SourcePanel> openPanel() const { return m_openPanel; }
    void setOpenPanel(std::optional<SourcePanel> panel);
    const std::optional<QString>& banner() const { return m_banner; }
    void setBanner(std::optional<QString> banner);
    AssignSlot assigningSlot() const { return m_assigningSlot; }
    DisplayPreviewStore& displayStore() const { return *m_displayStore; }
    WindowPreviewStore& windowStore() const { return *m_windowStore; }
    // Reloads the displays, then repairs the plan's main display; only the latest of
    // overlapping refreshes repairs.
    void refreshDisplays();
    void refreshWindows();
    bool isPointerOverBar() const { return m_pointerOverBar; }
    void setPointerOverBar(bool over);

    bool isRecording() const;
    // The recording plan as it stands.
    const RecordingConfiguration& plan() const;
    double elapsed() const;
    // The running (or last) take's frame counts, as the record bar shows them.
    QString frameCountsText() const;
    bool isStopHotkeyArmed() const { return m_services.stopHotkeyArmed && m_services.stopHotkeyArmed(); }
    // The plan's mode belongs to the panel's kind of source.
    bool isModeActive(SourcePanel panel) const;
    // The rail draws the panel's button active.
    bool isSourceActive(SourcePanel panel) const { return m_openPanel == panel || isModeActive(panel); }
    bool isOptionOn(RecordBarOption option) const;
    // 1, or faded while a recording runs with the pointer away, no banner and the desktop's
    // Reduce Transparency off.
    double opacity() const;
    // What the panel should measure for the current state.
    QSizeF panelSize() const;

    const QList<DeviceInfo>& deviceList() const { return m_deviceList; }
    bool devicesRefreshing() const { return m_runningDeviceRefreshes > 0; }
    // Why no device can ever be listed here, when that is so.
    std::optional<QString> deviceUnavailableReason() const
    {
        return m_services.devices ? m_services.devices->unavailableReason() : std::nullopt;
    }
    // Polls the devices until one is listed or 4 s have passed, then stores the list and
    // repairs the plan's device. Only the latest of overlapping refreshes applies its list.
    void refreshDevices();

    void selectSource(SourcePanel panel);
    void toggleOption(RecordBarOption option);
    // Closes the bar; while recording or finishing, discards the recording first.
    void closeBar();
    void syncPanelSize();

    // The capture plan column.
    void setAssigningSlot(AssignSlot slot);
    std::optional<std::uint32_t> resolvedPrimaryDisplayID() const;
    QString primaryPlanTitle() const;
    QImage primaryPlanThumbnail() const;
    QString secondaryPlanTitle() const;
    QImage secondaryPlanThumbnail() const;
    QString planHint(SourcePanel panel) const;
    bool planHasFilledPreview(SourcePanel panel) const;
    void applySecondaryKind(SecondaryCaptureKind kind);
    // The display options: fills slot 1 or slot 2 from a tapped display.
    void selectDisplay(const CaptureDisplayInfo& display);
    // The footer.
    void setCaptureQuality(CaptureQuality quality);
    void setIncludeAppInCapture(bool include);
    const QList<CameraInfo>& cameraList() const { return m_cameraList; }
    void refreshCameras();
    // The camera the picker shows: the plan's, else the first listed.
    std::optional<QString> shownCamera() const;
    void chooseCamera(const QString& uniqueID);

    // The window options.
    WindowCardFlags windowCardFlags(std::uint32_t windowID) const;
    QString windowOptionsHeader() const;
    // The window panel shows its grid (the screen and device panels decide their own).
    bool windowPanelShowsGrid() const;
    // Fills slot 1 or slot 2 from a tapped card by the open panel, raises the window and
    // brings the panel back in front of it. Of quick taps, the latest wins.
    void selectWindowPreview(std::uint32_t windowID);

    // The area options and the B-roll crop.
    std::optional<std::uint32_t> resolvedCropDisplayID() const;
    std::optional<std::uint32_t> resolvedSecondaryCropDisplayID() const;
    // The display the custom size card pictures: the crop display, else the main, else
    // the first; none when nothing is listed.
    std::optional<CaptureDisplayInfo> cropCardDisplay() const;
    void chooseCropDisplay(std::uint32_t displayID, bool forSecondary);
    // Opens the region picker on the crop's display, free or with a size in pixels.
    void pickRegion(bool forSecondary, std::optional<QSizeF> pixels = std::nullopt);
    void pickPreset(const RegionPreset& preset) { pickRegion(false, QSizeF(preset.width, preset.height)); }
    // The first six presets, in the order the area options show them.
    static QList<RegionPreset> offeredPresets();
    const QString& customCropWidth() const { return m_customCropWidth; }
    const QString& customCropHeight() const { return m_customCropHeight; }
    void setCustomCropWidth(const QString& text);
    void setCustomCropHeight(const QString& text);
    void placeCustomSizedCrop(bool forSecondary);
    void clearRegion();
    // Drops the B-roll rectangle; the B-roll kind stays.
    void clearSecondaryCrop();

    // The device options.
    bool isDeviceSelected(const DeviceInfo& device) const;
    void selectDevice(const QString& uniqueID);
    // The desktop window recorded beside the phone, on or off.
    void setDesktopWindowBroll(bool on);
    // The device panel's B-roll: off also forgets the slot-1 window.
    void chooseDeviceBroll(SecondaryCaptureKind kind);
    // The desktop window beside the phone (held as the slot-1 window).
    QString deviceBrollTitle() const;
    QImage deviceBrollThumbnail() const;

    RecordControl recordControl() const;
    PlanButton planButton() const;
    // A start can be pressed: the phase offers one and no start is under way.
    bool canStart() const;
    bool isStarting() const { return m_starting; }
    // Checks the plan, saves it and starts; every outcome shows in the bar.
    void startRecording();
    // Stops and hands the finished recording to the editor.
    void stopRecording();
    // "mm:ss" of the truncated seconds; minutes never wrap into hours.
    static QString timeString(double seconds);
    // Runs when the bar first appears on the screen: opens the plan's panel and syncs.
    void appear();

signals:
    // Anything the bar draws changed.
    void changed();
    // The last running device refresh ended.
    void deviceRefreshEnded();
    // The recording time advanced.
    void elapsedChanged();

private:
    RecordingSettingsStore& settings() const;
    RecordingController& session() const;
    void editPlan(const std::function<void(RecordingConfiguration&)>& change);
    void toggleWebcam();
    void toggleTypingSounds();
    void watchChanges();
    // Starts the refreshes that fill the panel just opened.
    void reactToOpenPanel();
    std::optional<std::uint32_t> slotOneWindow() const;
    qint64 now() const;
    void pollDevices(int generation, qint64 startedMs);
    void finishDeviceRefresh(int generation, const QList<DeviceInfo>& devices);

    // The coroutines behind startRecording() and stopRecording(); each ends at the first
    // resumption that finds the model gone.
    QCoro::Task<> runStart();
    QCoro::Task<> runDisplayRefresh();
    QCoro::Task<> runWindowRefresh();
    QImage windowThumbnail(std::optional<std::uint32_t> windowID) const;
    QCoro::Task<> runStop();
    void setStarting(bool starting);
    void runReload(RecordBarPlanChecks::Reload reload);
    RecordBarPlanChecks planChecks() const;
    std::optional<std::uint32_t> slotTwoWindow() const;

    std::optional<std::uint32_t> firstDisplay(bool main) const;
    std::optional<std::uint32_t> listedDisplay(std::optional<std::uint32_t> id) const;

    Services m_services;
    bool m_starting = false;
    QTimer* m_raiseSettle = nullptr; // child, made by the first good tap on a window card
    QString m_customCropWidth = QStringLiteral("1280");
    QString m_customCropHeight = QStringLiteral("720");
    std::optional<SourcePanel> m_openPanel;
    std::optional<QString> m_banner;
    AssignSlot m_assigningSlot = AssignSlot::primary;
    DisplayPreviewStore* m_displayStore = nullptr;
    WindowPreviewStore* m_windowStore = nullptr;
    int m_displayGeneration = 0;
    QList<CameraInfo> m_cameraList;
    bool m_pointerOverBar = false;
    QList<DeviceInfo> m_deviceList;
    int m_deviceGeneration = 0;
    int m_runningDeviceRefreshes = 0;
    // What the change hooks saw last, so they react to changes only.
    RecordingMode m_lastMode = RecordingMode::window;
    bool m_lastIncludeApp = false;
    std::optional<CGRectCodable> m_lastSecondaryRegion;
    RecordingController::Phase::Kind m_lastPhase = RecordingController::Phase::Kind::idle;
    std::optional<std::uint32_t> m_lastWindow;
};

} // namespace velotrine
