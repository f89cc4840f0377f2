#pragma once

#include "App/Services/RecordingPhase.h"
#include "App/Services/RecordingResult.h"
#include "Core/Models/CaptureQuality.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Recording/RecordingServices.h"
#include "Platform/Capture/CaptureCoordinateSpace.h"
#include "Platform/Capture/CaptureStreamConfiguration.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace velotrine {

class EditorSettingsStore;
class RecordingSettingsStore;

// The runtime state of screen recording: the phase the record bar shows, the elapsed time,
// the engines (two screen captures, the webcam, the device recorder), the open pickers, the
// package being recorded into and the live sources of slot 1 (main) and slot 2 (B-roll).
// The selection operations write both these fields and the plan, which they persist.
// One instance lives for the whole run; main thread only.
//
// Phases: idle -> pickingWindow | pickingRegion -> recording -> finishing -> idle, and
// error(message) after a failed start or finish. A start is accepted only from idle, error
// or a picking phase; countdown is declared and never entered.
class RecordingController : public QObject {
    Q_OBJECT

public:
    using Phase = RecordingPhase;

    // What a capture filter and its stream configuration come to.
    struct CaptureSetup {
        CaptureContentFilter filter;
        CaptureStreamConfiguration config;
        CaptureCoordinateSpace space;
        bool preserveAlpha = false;
    };

    RecordingController(RecordingSettingsStore& settings, EditorSettingsStore& editorSettings,
        RecordingServices services, QObject* parent = nullptr);
    ~RecordingController() override;

    // Observed state.
    const Phase& phase() const { return m_phase; }
    double elapsed() const { return m_elapsed; }
    // The frames of the running (or last) take, both screen captures together.
    CaptureFrameCounts frameCounts() const;
    bool deviceCaptureActive() const { return m_deviceCaptureActive; }
    bool secondaryCaptureActive() const { return m_secondaryCaptureActive; }
    const std::optional<QString>& packageURL() const { return m_packageURL; }
    const std::optional<QDateTime>& recordStartedAt() const { return m_recordStartedAt; }
    const std::optional<ShareableWindow>& selectedWindow() const { return m_selectedWindow; }
    const std::optional<std::uint32_t>& selectedWindowCachedID() const { return m_selectedWindowCachedID; }
    const std::optional<QString>& selectedWindowCachedTitle() const { return m_selectedWindowCachedTitle; }
    const std::optional<ShareableWindow>& selectedWindow2() const { return m_selectedWindow2; }
    const std::optional<std::uint32_t>& selectedWindow2CachedID() const { return m_selectedWindow2CachedID; }
    const std::optional<QString>& selectedWindow2CachedTitle() const { return m_selectedWindow2CachedTitle; }
    const std::optional<QRectF>& selectedRegion() const { return m_selectedRegion; }
    const std::optional<QRectF>& selectedSecondaryRegion() const { return m_selectedSecondaryRegion; }
    const std::optional<ShareableDisplay>& selectedDisplay() const { return m_selectedDisplay; }
    const std::optional<QString>& secondaryDisplayName() const { return m_secondaryDisplayName; }
    // Why the running (or last) screen take records no system audio although the plan asks
    // for it; none when it does or was not asked to.
    const std::optional<QString>& systemAudioUnavailable() const { return m_systemAudioUnavailable; }
    bool didHideSystemCursor() const { return m_didHideSystemCursor; }
    const std::shared_ptr<const ShareableContentSnapshot>& retainedShareableContent() const
    {
        return m_retainedShareableContent;
    }
    bool hasWindowPicker() const { return m_windowPicker != nullptr; }
    bool hasRegionPicker() const { return m_regionPicker != nullptr; }
    RecordingSettingsStore& settings() const { return m_settings; }
    RecordingServices& services() { return m_services; }

    std::optional<QString> selectedWindowTitle() const;
    std::optional<QString> selectedWindow2Title() const;

    // Sources of slot 1 and slot 2.
    void selectWindow(const ShareableWindow& window, std::shared_ptr<const ShareableContentSnapshot> retaining = {});
    void selectWindow2(const ShareableWindow& window, std::shared_ptr<const ShareableContentSnapshot> retaining = {});
    void selectSecondaryDisplay(std::uint32_t displayID, const QString& name);
    void clearSecondaryDisplay();
    void clearSecondaryRegion();
    void clearWindow2Selection();
    void clearWindowSelection(bool releasingContent);
    void pickRegion(bool forSecondary, std::optional<QSizeF> presetSize, std::optional<std::uint32_t> displayID);
    void applyDisplay(const QRectF& region, bool secondary);
    // Where the record panel goes beside the capture target; none leaves it in place.
    std::optional<QRectF> primaryCaptureCocoaRect() const;
    void dismissPickers();
    // Abandons the recording: stops the engines and removes the package this start made,
    // unless it was handed over as a finished project. During a stop it waits for the stop.
    QFuture<void> discard();
    // Brings the floating webcam preview in line with the plan; a message to show, or none.
    std::optional<QString> syncWebcamPreview();
    // Changes the camera; refused while a recording runs (the camera feeds it).
    std::optional<QString> switchWebcamCamera(const std::optional<QString>& uniqueID);
    void hideSystemCursorIfNeeded();
    void restoreSystemCursor();

    // The start of a recording: permissions, pickers, window refresh, second source.
    void startFlow();
    void refreshSelectedWindowIfNeeded();
    void refreshSelectedWindow2IfNeeded();
    bool prepareSecondaryBeforeCapture();
    void pickSecondWindowThenCapture();
    // The screen road and the device road. Each ends in `recording` or `error`.
    void beginCapture();
    void beginDeviceCapture();

    // Capture filter and stream configuration. Throws VelotrineError::recordingFailed.
    CaptureSetup makeFilterAndConfig(const ShareableDisplay& display, const QList<ShareableWindow>& windows,
        bool captureSystemAudio, std::optional<std::uint32_t> windowID, std::optional<QRectF> captureRegion,
        CaptureQuality quality);
    std::optional<ShareableDisplay> resolveCaptureDisplay(const ShareableContentSnapshot& content) const;
    static QList<ShareableWindow> velotrineWindows(const QList<ShareableWindow>& windows, std::int64_t processID);

    // Ends the recording (only from `recording`): stops the main capture, the second capture
    // and the webcam (the last two also when the main capture fails), assembles the project
    // from the files and writes project.json, Cache/interactions.json and the cover, then
    // resets the plan's per-take part and persists it. Ends in idle or error(message). The package is
    // then handed over: a later discard leaves it.
    QFuture<std::optional<RecordingResult>> stop();
    // Ends the device road's companion capture and webcam.
    void finishDeviceRecording();
    void resetPlanAfterRecording();

    // "Recording-" and the first eight hexadecimal digits of a new UUID, with the package
    // extension.
    static QString newPackageName();

signals:
    void phaseChanged();
    void elapsedChanged();
    // Any other observed field changed.
    void stateChanged();
    // The screen take started without the system audio the plan asked for (`reason` is the
    // failure of the start with it); the take goes on silent of the desktop's sound.
    void systemAudioDropped(const QString& reason);
    // Once per take: a screen capture's encoder stepped to a faster setting to keep up.
    void encoderSteppedToKeepUp();

private:
    void setPhase(Phase phase);
    void setElapsed(double elapsed);
    bool canStart() const;
    void startElapsedTimer();
    void stopElapsedTimer();
    void failStart(const QString& message);
    // A capture engine's take stopped itself: the take is finished with what its files hold,
    // kept in the library, and the bar says why.
    void interruptTake(const VelotrineError& reason);
    // The last steps of both roads: the webcam, the phase, the cursor and the clock.
    void enterRecording(const QString& packageURL, bool captureWebcam);
    // Makes and keeps a picker for a start; false (with the error phase) when there is none.
    bool makeWindowPicker();
    bool makeRegionPicker();
    // A picker's cancel: back to idle, if the controller still exists.
    std::function<void()> cancelToIdle() const;
    // A package path in the projects folder that nothing occupies yet.
    QString freePackagePath(const QString& projectsDirectory) const;
    void openRegionPickerForStart();
    void openWindowPickerForStart();
    std::optional<QRectF> displayRegion(const QRectF& region) const;
    std::optional<std::uint32_t> displayIDContaining(const QRectF& region) const;
    std::optional<ShareableDisplay> resolveDisplay(const QRectF& region, const ShareableContentSnapshot& content) const;
    void startSecondSource(const ShareableContentSnapshot& content, const ShareableDisplay& mainDisplay);
    struct StopTake;
    // The tails of stop(): each ends in idle or error and gives the result. The screen road
    // writes the project (none and error when that fails), then its cover is made, then it is
    // handed over (idle, the plan reset and persisted).
    std::optional<RecordingResult> writeScreenRoad(const StopTake& take);
    RecordingResult handOverScreenRoad(RecordingResult result);
    std::optional<RecordingResult> finishDeviceRoad(const std::optional<QString>& package);

    RecordingSettingsStore& m_settings;
    EditorSettingsStore& m_editorSettings;
    RecordingServices m_services;

    Phase m_phase;
    double m_elapsed = 0;
    bool m_deviceCaptureActive = false;
    bool m_secondaryCaptureActive = false;
    std::unique_ptr<WindowPicker> m_windowPicker;
    std::unique_ptr<RegionPicker> m_regionPicker;
    std::optional<QString> m_packageURL;
    std::optional<QString> m_systemAudioUnavailable;
    // Why the running take stopped itself (its files could not be written), once it did.
    std::optional<VelotrineError> m_interruption;
    bool m_keepUpSaid = false; // encoderSteppedToKeepUp was emitted for the running take
    // The package this controller's last start made; cleared when it is handed over.
    std::optional<QString> m_createdPackage;
    QTimer m_timer;
    std::optional<QDateTime> m_recordStartedAt;
    std::optional<ShareableWindow> m_selectedWindow;
    std::shared_ptr<const ShareableContentSnapshot> m_retainedShareableContent;
    std::optional<std::uint32_t> m_selectedWindowCachedID;
    std::optional<QString> m_selectedWindowCachedTitle;
    std::optional<ShareableWindow> m_selectedWindow2;
    std::optional<std::uint32_t> m_selectedWindow2CachedID;
    std::optional<QString> m_selectedWindow2CachedTitle;
    std::optional<QRectF> m_selectedRegion;
    std::optional<QRectF> m_selectedSecondaryRegion;
    std::optional<ShareableDisplay> m_selectedDisplay;
    std::optional<QString> m_secondaryDisplayName;
    bool m_didHideSystemCursor = false;
    // The project the package was made with; the finish builds on it.
    std::optional<VelotrineProject> m_startedProject;
    std::optional<QString> m_lastWebcamMovie; // what the device road's webcam finish gave
    // A stop in progress; a discard during it waits for it.
    std::optional<QFuture<std::optional<RecordingResult>>> m_stopping;
    // Lets picker callbacks and queued work find out that the controller is gone.
    std::shared_ptr<RecordingController*> m_self;
};

} // namespace velotrine
