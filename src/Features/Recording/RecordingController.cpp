// The recording controller's state, its source selection, region picking, the teardown of
// pickers, the cursor, the webcam preview switch and the discard of a recording.

#include "Features/Recording/RecordingController.h"

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/RecordingControllerSupport.h"
#include "Platform/Capture/CaptureSession.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>

namespace velotrine {

Q_LOGGING_CATEGORY(lcRecording, "com.quillhaven.Velotrine.Recording")

namespace {

// The title a window is cached under: its trimmed name, else its application's name, else
// the slot's fallback.
QString cachedTitleOf(const ShareableWindow& window, const QString& fallback)
{
    const QString trimmed = window.title.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    if (window.owningApplication)
        return window.owningApplication->applicationName;
    return fallback;
}

std::optional<QString> titleOf(const std::optional<QString>& cached, const std::optional<ShareableWindow>& window)
{
    if (cached)
        return cached;
    if (!window)
        return std::nullopt;
    if (window->title)
        return window->title;
    if (window->owningApplication)
        return window->owningApplication->applicationName;
    return std::nullopt;
}

} // namespace

RecordingController::RecordingController(
    RecordingSettingsStore& settings, EditorSettingsStore& editorSettings, RecordingServices services, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_editorSettings(editorSettings)
    , m_services(std::move(services))
    , m_self(std::make_shared<RecordingController*>(this))
{
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_recordStartedAt)
            setElapsed(double(m_recordStartedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
    });
    for (CaptureEngine* engine : { m_services.capture.get(), m_services.secondaryCapture.get() }) {
        if (!engine)
            continue;
        engine->setInterruptionHandler([self = std::weak_ptr(m_self)](const VelotrineError& reason) {
            if (RecordingController* controller = alive(self))
                controller->interruptTake(reason);
        });
        engine->setKeepUpHandler([self = std::weak_ptr(m_self)] {
            RecordingController* controller = alive(self);
            if (!controller || controller->m_phase.kind != Phase::Kind::recording || controller->m_keepUpSaid)
                return;
            controller->m_keepUpSaid = true;
            emit controller->encoderSteppedToKeepUp();
        });
    }
}

CaptureFrameCounts RecordingController::frameCounts() const
{
    CaptureFrameCounts total;
    const CaptureEngine* primary = m_services.capture.get();
    const CaptureEngine* secondary = m_secondaryCaptureActive ? m_services.secondaryCapture.get() : nullptr;
    for (const CaptureEngine* engine : { primary, secondary }) {
        if (!engine)
            continue;
        const CaptureFrameCounts counts = engine->frameCounts();
        total.delivered += counts.delivered;
        total.dropped += counts.dropped;
        total.late += counts.late;
    }
    return total;
}

void RecordingController::interruptTake(const VelotrineError& reason)
{
    if (m_phase.kind != Phase::Kind::recording || m_interruption)
        return;
    m_interruption = reason;
    stop(); // the stop keeps its own future; the bar shows the reason once it ends
}

RecordingController::~RecordingController()
{
    *m_self = nullptr;
    // Releasing the controller stops nothing, but a hide it made must not outlive it.
    restoreSystemCursor();
}

void RecordingController::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

void RecordingController::setElapsed(double elapsed)
{
    if (m_elapsed == elapsed)
        return;
    m_elapsed = elapsed;
    emit elapsedChanged();
}

std::optional<QString> RecordingController::selectedWindowTitle() const
{
    return titleOf(m_selectedWindowCachedTitle, m_selectedWindow);
}

std::optional<QString> RecordingController::selectedWindow2Title() const
{
    return titleOf(m_selectedWindow2CachedTitle, m_selectedWindow2);
}

void RecordingController::selectWindow(
    const ShareableWindow& window, std::shared_ptr<const ShareableContentSnapshot> retaining)
{
    if (retaining)
        m_retainedShareableContent = std::move(retaining);
    m_selectedWindow = window;
    m_selectedWindowCachedID = window.windowID;
    m_selectedWindowCachedTitle = cachedTitleOf(window, QStringLiteral("Window"));
    RecordingConfiguration plan = m_settings.configuration();
    plan.mode = RecordingMode::window;
    m_settings.setConfiguration(plan);
    m_settings.persist();
    emit stateChanged();
    setPhase(Phase::idle());
}

void RecordingController::selectWindow2(
    const ShareableWindow& window, std::shared_ptr<const ShareableContentSnapshot> retaining)
{
    if (retaining) {
        m_retainedShareableContent = std::move(retaining);
        emit stateChanged();
    }
    const std::optional<std::uint32_t> slot1 = slotOneWindowID(m_selectedWindowCachedID, m_selectedWindow);
    if (slot1 && *slot1 == window.windowID)
        return;
    m_selectedWindow2 = window;
    m_selectedWindow2CachedID = window.windowID;
    m_selectedWindow2CachedTitle = cachedTitleOf(window, QStringLiteral("Window 2"));
    RecordingConfiguration plan = m_settings.configuration();
    plan.secondaryCaptureKind = SecondaryCaptureKind::window;
    plan.captureSecondWindow = true;
    m_settings.setConfiguration(plan);
    m_settings.persist();
    emit stateChanged();
    setPhase(Phase::idle());
}

void RecordingController::selectSecondaryDisplay(std::uint32_t displayID, const QString& name)
{
    m_secondaryDisplayName = name;
    RecordingConfiguration plan = m_settings.configuration();
    plan.secondaryDisplayID = displayID;
    plan.secondaryCaptureKind = SecondaryCaptureKind::display;
    plan.captureSecondWindow = true;
    m_settings.setConfiguration(plan);
    m_settings.persist();
    emit stateChanged();
    setPhase(Phase::idle());
}

void RecordingController::clearSecondaryDisplay()
{
    m_secondaryDisplayName.reset();
    RecordingConfiguration plan = m_settings.configuration();
    plan.secondaryDisplayID.reset();
    if (plan.secondaryCaptureKind == SecondaryCaptureKind::display)
        plan.applySecondaryCaptureKind(SecondaryCaptureKind::none);
    m_settings.setConfiguration(plan);
    m_settings.persist();
    emit stateChanged();
}

void RecordingController::clearSecondaryRegion()
{
    m_selectedSecondaryRegion.reset();
    RecordingConfiguration plan = m_settings.configuration();
    plan.secondaryRegion.reset();
    if (plan.secondaryCaptureKind == SecondaryCaptureKind::region)
        plan.applySecondaryCaptureKind(SecondaryCaptureKind::none);
    m_settings.setConfiguration(plan);
    m_settings.persist();
    emit stateChanged();
}

void RecordingController::clearWindow2Selection()
{
    m_selectedWindow2.reset();
    m_selectedWindow2CachedID.reset();
    m_selectedWindow2CachedTitle.reset();
    if (m_settings.configuration().secondaryCaptureKind == SecondaryCaptureKind::window) {
        RecordingConfiguration plan = m_settings.configuration();
        plan.applySecondaryCaptureKind(SecondaryCaptureKind::none);
        m_settings.setConfiguration(plan);
        m_settings.persist();
    }
    emit stateChanged();
}

void RecordingController::clearWindowSelection(bool releasingContent)
{
    m_selectedWindow.reset();
    m_selectedWindowCachedID.reset();
    m_selectedWindowCachedTitle.reset();
    if (releasingContent)
        m_retainedShareableContent.reset();
    emit stateChanged();
}

void RecordingController::pickRegion(
    bool forSecondary, std::optional<QSizeF> presetSize, std::optional<std::uint32_t> displayID)
{
    setPhase(Phase::pickingRegion());
    if (!makeRegionPicker())
        return;
    const RecordingConfiguration& plan = m_settings.configuration();
    const std::optional<std::uint32_t> target
        = displayID ? displayID : (forSecondary ? plan.secondaryDisplayID : plan.displayID);
    std::weak_ptr<RecordingController*> self = m_self;
    m_regionPicker->begin(
        presetSize, target, true,
        [self, forSecondary](const QRectF& rect) {
            postToMainThreadIfAlive(self, [forSecondary, rect](RecordingController& controller) {
                controller.setPhase(Phase::idle());
                controller.applyDisplay(rect, forSecondary);
                RecordingConfiguration plan = controller.m_settings.configuration();
                if (forSecondary) {
                    controller.m_selectedSecondaryRegion = rect;
                    plan.secondaryRegion = CGRectCodable::fromRect(rect);
                    plan.secondaryCaptureKind = SecondaryCaptureKind::region;
                    plan.captureSecondWindow = true;
                } else {
                    controller.m_selectedRegion = rect;
                    plan.region = CGRectCodable::fromRect(rect);
                    plan.mode = RecordingMode::customArea;
                }
                controller.m_settings.setConfiguration(plan);
                controller.m_settings.persist();
                emit controller.stateChanged();
            });
        },
        cancelToIdle());
}

std::optional<std::uint32_t> RecordingController::displayIDContaining(const QRectF& region) const
{
    return DisplayPreviewStore::displayContainingRect(
        m_services.screens ? m_services.screens() : QList<CaptureScreen>(), region);
}

void RecordingController::applyDisplay(const QRectF& region, bool secondary)
{
    const std::optional<std::uint32_t> displayID = displayIDContaining(region);
    if (!displayID)
        return;
    RecordingConfiguration plan = m_settings.configuration();
    (secondary ? plan.secondaryDisplayID : plan.displayID) = displayID;
    m_settings.setConfiguration(plan);
}

std::optional<QRectF> RecordingController::primaryCaptureCocoaRect() const
{
    const RecordingConfiguration& plan = m_settings.configuration();
    switch (plan.mode) {
    case RecordingMode::fullScreen:
    case RecordingMode::display: {
        const QList<CaptureScreen> screens = m_services.screens ? m_services.screens() : QList<CaptureScreen>();
        if (m_selectedDisplay)
            return CaptureCoordinateSpace::cocoaFrame(m_selectedDisplay->displayID, m_selectedDisplay->frame, screens);
        if (const CaptureScreen* main = mainScreen(screens))
            return main->frame;
        return std::nullopt;
    }
    case RecordingMode::window:
    case RecordingMode::application:
    case RecordingMode::iPhoneiPad:
        if (m_selectedWindow)
            return CaptureCoordinateSpace::cocoaRect(m_selectedWindow->outerFrame);
        return std::nullopt;
    case RecordingMode::customArea:
    case RecordingMode::presetArea: {
        std::optional<QRectF> region = m_selectedRegion;
        if (!region && plan.region)
            region = plan.region->rect();
        if (region && region->width() > 8 && region->height() > 8)
            return region;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void RecordingController::dismissPickers()
{
    if (m_windowPicker) {
        m_windowPicker->clearCallbacks();
        m_windowPicker->tearDown();
        m_windowPicker.reset();
    }
    if (m_regionPicker) {
        m_regionPicker->dismissSilently();
        m_regionPicker.reset();
    }
    if (m_services.dismissOverlays)
        m_services.dismissOverlays();
}

void RecordingController::hideSystemCursorIfNeeded()
{
    if (!m_editorSettings.hideSystemCursorWhileRecording() || m_didHideSystemCursor || !m_services.cursor)
        return;
    if (!m_services.cursor->hideCursor())
        return; // it stays visible; there is nothing to balance
    m_didHideSystemCursor = true;
    emit stateChanged();
}

void RecordingController::restoreSystemCursor()
{
    if (!m_didHideSystemCursor)
        return;
    if (m_services.cursor)
        m_services.cursor->showCursor();
    m_didHideSystemCursor = false;
    emit stateChanged();
}

void RecordingController::startElapsedTimer()
{
    m_recordStartedAt = QDateTime::currentDateTimeUtc();
    setElapsed(0);
    m_timer.start();
}

void RecordingController::stopElapsedTimer() { m_timer.stop(); }

std::optional<QString> RecordingController::syncWebcamPreview()
{
    WebcamRecording* webcam = m_services.webcam.get();
    auto turnOff = [this, webcam] {
        RecordingConfiguration plan = m_settings.configuration();
        plan.captureWebcam = false;
        m_settings.setConfiguration(plan);
        m_settings.persist();
        if (webcam)
            webcam->hidePreview();
    };
    if (m_settings.configuration().captureWebcam) {
        if (!m_services.permissions || !m_services.permissions->ensureCameraOptional()) {
            turnOff();
            return QStringLiteral("Allow Camera in your desktop's privacy settings, then turn Webcam on again.");
        }
        try {
            if (!webcam)
                throw VelotrineError::recordingFailed(QStringLiteral("No webcam recorder"));
            webcam->startPreview(m_settings.configuration().webcamDeviceUniqueID);
            return std::nullopt;
        } catch (const std::exception& error) {
            const QString description = localizedDescription(error);
            qCWarning(lcRecording, "[Velotrine] Webcam: %s", qUtf8Printable(description));
            turnOff();
            return description;
        }
    }
    if (webcam) {
        webcam->hidePreview();
        if (m_phase.kind != Phase::Kind::recording)
            webcam->stopPreviewOnly();
    }
    return std::nullopt;
}

std::optional<QString> RecordingController::switchWebcamCamera(const std::optional<QString>& uniqueID)
{
    // Restarting the camera would finish the camera movie of the running take and lose it.
    if (m_phase.kind == Phase::Kind::recording || m_phase.kind == Phase::Kind::finishing)
        return QStringLiteral("The camera can be changed when the recording has stopped.");
    RecordingConfiguration plan = m_settings.configuration();
    plan.webcamDeviceUniqueID = uniqueID;
    m_settings.setConfiguration(plan);
    m_settings.persist();
    if (!plan.captureWebcam || !m_services.webcam)
        return std::nullopt;
    try {
        m_services.webcam->setPreferredDeviceUniqueID(uniqueID);
        m_services.webcam->stopPreviewOnly();
        m_services.webcam->startPreview(uniqueID);
        return std::nullopt;
    } catch (const std::exception& error) {
        const QString description = localizedDescription(error);
        qCWarning(lcRecording, "[Velotrine] Webcam: %s", qUtf8Printable(description));
        return description;
    }
}

QFuture<void> RecordingController::discard()
{
    restoreSystemCursor();
    dismissPickers();
    stopElapsedTimer();
    const std::optional<QString> kept = std::exchange(m_packageURL, std::nullopt);
    emit stateChanged();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    if (m_phase.kind != Phase::Kind::recording && m_phase.kind != Phase::Kind::finishing) {
        if (m_services.webcam)
            m_services.webcam->hidePreview();
        setPhase(Phase::idle());
        promise->finish();
        return done;
    }
    setPhase(Phase::finishing());

    std::weak_ptr<RecordingController*> self = m_self;
    // Only a package this start made, and that was not handed over as a finished project,
    // is removed.
    auto finishDiscard = [self, kept, promise] {
        if (RecordingController* controller = alive(self)) {
            if (controller->m_services.webcam)
                controller->m_services.webcam->hidePreview();
            if (kept && controller->m_createdPackage == kept) {
                removePackageFolder(*kept);
                controller->m_createdPackage.reset();
            }
            controller->setPhase(Phase::idle());
        }
        promise->finish();
    };
    if (m_stopping) {
        // The stop owns the engines; whatever it hands over stays.
        whenFinished(*m_stopping, this, finishDiscard);
        return done;
    }
    auto stopRest = [self, finishDiscard] {
        RecordingController* controller = alive(self);
        if (!controller) {
            finishDiscard();
            return;
        }
        auto finishWebcam = [self, finishDiscard] {
            if (RecordingController* owner = alive(self))
                if (owner->m_services.webcam)
                    owner->m_services.webcam->finish();
            finishDiscard();
        };
        if (controller->m_secondaryCaptureActive && controller->m_services.secondaryCapture) {
            controller->m_secondaryCaptureActive = false;
            whenFinished(controller->m_services.secondaryCapture->stop(), controller, finishWebcam);
        } else {
            finishWebcam();
        }
    };
    if (m_deviceCaptureActive) {
        if (m_services.deviceCapture)
            m_services.deviceCapture->finish();
        m_deviceCaptureActive = false;
        stopRest();
    } else if (m_services.capture) {
        whenFinished(m_services.capture->stop(), this, stopRest);
    } else {
        stopRest();
    }
    return done;
}

QString RecordingController::newPackageName()
{
    return QStringLiteral("Recording-") + uuidString(makeUuid()).left(8) + QStringLiteral(".zephyrcut");
}

QString RecordingController::freePackagePath(const QString& projectsDirectory) const
{
    // A name is random, but what is there already is never replaced.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = m_services.makePackageName ? m_services.makePackageName() : newPackageName();
        const QString path = QDir(projectsDirectory).filePath(name);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    throw VelotrineError::recordingFailed(QStringLiteral("No free package name in ") + projectsDirectory);
}

} // namespace velotrine

#include "moc_RecordingController.cpp"
