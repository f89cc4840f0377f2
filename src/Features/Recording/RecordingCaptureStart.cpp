// The screen road and the device road of a recording start: display, filter, package, the
// main capture (retried once without system audio), the second source and the webcam.

#include "Core/Models/VelotrineProject.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingControllerSupport.h"
#include "Platform/Capture/CaptureSession.h"

namespace velotrine {

namespace {

CaptureQuality secondaryQuality(CaptureQuality quality)
{
    return quality == CaptureQuality::max ? CaptureQuality::balanced : quality;
}

CaptureStartRequest startRequest(const RecordingController::CaptureSetup& setup, const QString& packageURL)
{
    CaptureStartRequest request;
    request.filter = setup.filter;
    request.configuration = setup.config;
    request.packageURL = packageURL;
    request.coordinateSpace = setup.space;
    request.preserveAlpha = setup.preserveAlpha;
    request.targetFps = 30;
    return request;
}

// What a failed start says: "Recording failed: " and the error's own words (one of ours that
// says so already stands as it is). The log keeps the whole detail line with its codes.
QString startFailureText(const std::exception& error)
{
    qCWarning(lcRecording, "[Velotrine] Recording start failed: %s", qUtf8Printable(velotrineDetail(error)));
    const auto* ours = dynamic_cast<const VelotrineError*>(&error);
    if (ours && ours->kind() == VelotrineError::Kind::recordingFailed)
        return ours->errorDescription();
    return QStringLiteral("Recording failed: ") + localizedDescription(error);
}

} // namespace

void RecordingController::failStart(const QString& message)
{
    m_secondaryCaptureActive = false;
    restoreSystemCursor();
    setPhase(Phase::error(message));
}

std::optional<ShareableDisplay> RecordingController::resolveDisplay(
    const QRectF& region, const ShareableContentSnapshot& content) const
{
    const std::optional<std::uint32_t> displayID = displayIDContaining(region);
    if (!displayID)
        return std::nullopt;
    if (const ShareableDisplay* display = content.display(*displayID))
        return *display;
    return std::nullopt;
}

void RecordingController::beginCapture()
{
    if (!canStart()) {
        qCInfo(lcRecording, "[Velotrine] Start ignored: a recording is running");
        return;
    }
    dismissPickers();
    m_deviceCaptureActive = false;

    ShareableContentSnapshot content;
    try {
        if (!m_services.content)
            throw VelotrineError::recordingFailed(QStringLiteral("No shareable content"));
        content = m_services.content->current(false, false);
    } catch (const std::exception& error) {
        failStart(startFailureText(error));
        return;
    }

    RecordingConfiguration plan = m_settings.configuration();
    const bool areaMode = plan.mode == RecordingMode::customArea || plan.mode == RecordingMode::presetArea;
    std::optional<QRectF> region;
    if (areaMode)
        region
            = m_selectedRegion ? m_selectedRegion : (plan.region ? std::optional(plan.region->rect()) : std::nullopt);
    std::optional<ShareableDisplay> display = region ? resolveDisplay(*region, content) : std::nullopt;
    if (!display)
        display = resolveCaptureDisplay(content);
    if (!display) {
        setPhase(Phase::error(QStringLiteral("No display available")));
        return;
    }
    m_selectedDisplay = display;
    plan.displayID = display->displayID;
    m_settings.setConfiguration(plan);
    m_settings.persist();

    const bool systemAudio = plan.captureSystemAudio;
    const bool wantsSecond = [&] {
        switch (plan.secondaryCaptureKind) {
        case SecondaryCaptureKind::window:
            return m_selectedWindow2CachedID.has_value() || m_selectedWindow2.has_value();
        case SecondaryCaptureKind::display:
            return plan.secondaryDisplayID.has_value();
        case SecondaryCaptureKind::region:
            return plan.secondaryRegion.has_value();
        case SecondaryCaptureKind::none:
            return false;
        }
        return false;
    }();
    std::optional<std::uint32_t> windowID;
    if (plan.mode == RecordingMode::window || plan.mode == RecordingMode::application)
        windowID = slotOneWindowID(m_selectedWindowCachedID, m_selectedWindow);

    CaptureSetup setup;
    QString packageURL;
    try {
        setup = makeFilterAndConfig(*display, content.windows, systemAudio, windowID, region, plan.captureQuality);
        if (!m_services.store)
            throw VelotrineError::recordingFailed(QStringLiteral("No package store"));
        const QString projectsDirectory = m_services.store->projectsDirectory();
        VelotrineProject project = VelotrineProject::newUntitled(display->width, display->height);
        project.metadata.title = QStringLiteral("Recording");
        packageURL = m_services.store->createPackage(freePackagePath(projectsDirectory), project);
        m_startedProject = project;
    } catch (const std::exception& error) {
        failStart(startFailureText(error));
        return;
    }
    m_packageURL = packageURL;
    m_createdPackage = packageURL;
    emit stateChanged();

    m_systemAudioUnavailable.reset();
    m_interruption.reset();
    std::optional<QString> droppedSystemAudio;
    CaptureStartRequest request = startRequest(setup, packageURL);
    request.recordSystemAudio = systemAudio;
    request.recordMicrophone = plan.captureMicrophone;
    request.videoFileName = QStringLiteral("screen.mov");
    request.recordInteractions = true;
    request.captureQuality = plan.captureQuality;
    try {
        if (!m_services.capture)
            throw VelotrineError::recordingFailed(QStringLiteral("No capture engine"));
        try {
            m_services.capture->start(request);
        } catch (const std::exception& first) {
            const auto* ours = dynamic_cast<const VelotrineError*>(&first);
            // A choice the user cancelled is not asked again without sound.
            if (!systemAudio || (ours && ours->kind() == VelotrineError::Kind::cancelled))
                throw;
            // The take goes on without system audio; the user is told why it has none, in the
            // error's own words (the log keeps its whole detail line).
            droppedSystemAudio = ours && !ours->payload().isEmpty() ? ours->payload() : localizedDescription(first);
            qCWarning(lcRecording, "[Velotrine] Capture start with system audio failed, retrying without it: %s",
                qUtf8Printable(velotrineDetail(first)));
            const CaptureSetup silent
                = makeFilterAndConfig(*display, content.windows, false, windowID, region, plan.captureQuality);
            CaptureStartRequest retry = startRequest(silent, packageURL);
            retry.recordSystemAudio = false;
            retry.recordMicrophone = request.recordMicrophone;
            retry.videoFileName = request.videoFileName;
            retry.recordInteractions = true;
            retry.captureQuality = request.captureQuality;
            m_services.capture->start(retry);
        }
    } catch (const std::exception& error) {
        const auto* ours = dynamic_cast<const VelotrineError*>(&error);
        if (ours && ours->kind() == VelotrineError::Kind::cancelled) {
            // The user chose nothing to share: no take began, so no empty project stays.
            if (m_createdPackage == packageURL) {
                removePackageFolder(packageURL);
                m_createdPackage.reset();
                m_packageURL.reset();
            }
            failStart(QStringLiteral("No screen was chosen"));
            return;
        }
        failStart(startFailureText(error));
        return;
    }

    m_secondaryCaptureActive = false;
    if (wantsSecond)
        startSecondSource(content, *display);
    enterRecording(packageURL, m_settings.configuration().captureWebcam);
    if (droppedSystemAudio) {
        m_systemAudioUnavailable = droppedSystemAudio;
        emit systemAudioDropped(*droppedSystemAudio);
        emit stateChanged();
    }
}

void RecordingController::startSecondSource(
    const ShareableContentSnapshot& content, const ShareableDisplay& mainDisplay)
{
    const RecordingConfiguration& plan = m_settings.configuration();
    const char* kind = "window";
    try {
        std::optional<CaptureSetup> setup;
        switch (plan.secondaryCaptureKind) {
        case SecondaryCaptureKind::window: {
            const std::optional<std::uint32_t> id = slotOneWindowID(m_selectedWindow2CachedID, m_selectedWindow2);
            if (id)
                setup = makeFilterAndConfig(mainDisplay, content.windows, false, id, std::nullopt, plan.captureQuality);
            break;
        }
        case SecondaryCaptureKind::display:
            kind = "display";
            if (plan.secondaryDisplayID)
                if (const ShareableDisplay* display = content.display(*plan.secondaryDisplayID))
                    setup = makeFilterAndConfig(
                        *display, content.windows, false, std::nullopt, std::nullopt, plan.captureQuality);
            break;
        case SecondaryCaptureKind::region: {
            kind = "region";
            std::optional<QRectF> rect = m_selectedSecondaryRegion;
            if (!rect && plan.secondaryRegion)
                rect = plan.secondaryRegion->rect();
            if (!rect)
                break;
            std::optional<ShareableDisplay> display = resolveDisplay(*rect, content);
            if (!display)
                display = resolveCaptureDisplay(content);
            setup = makeFilterAndConfig(
                display.value_or(mainDisplay), content.windows, false, std::nullopt, rect, plan.captureQuality);
            break;
        }
        case SecondaryCaptureKind::none:
            break;
        }
        if (!setup || !m_services.secondaryCapture)
            return;
        CaptureStartRequest request = startRequest(*setup, *m_packageURL);
        request.preserveAlpha = false;
        request.videoFileName = QStringLiteral("window2.mov");
        request.captureQuality = secondaryQuality(plan.captureQuality);
        m_services.secondaryCapture->start(request);
        m_secondaryCaptureActive = true;
    } catch (const std::exception& error) {
        qCWarning(
            lcRecording, "[Velotrine] Second %s capture failed: %s", kind, qUtf8Printable(localizedDescription(error)));
    }
}

void RecordingController::beginDeviceCapture()
{
    if (!canStart()) {
        qCInfo(lcRecording, "[Velotrine] Start ignored: a recording is running");
        return;
    }
    dismissPickers();
    m_deviceCaptureActive = false;
    const RecordingConfiguration plan = m_settings.configuration();
    auto fail = [this](const std::exception& error) {
        m_deviceCaptureActive = false;
        restoreSystemCursor();
        qCWarning(lcRecording, "[Velotrine] Device capture failed: %s", qUtf8Printable(velotrineDetail(error)));
        setPhase(Phase::error(localizedDescription(error)));
    };
    QString packageURL;
    try {
        if (!m_services.store)
            throw VelotrineError::recordingFailed(QStringLiteral("No package store"));
        const QString projectsDirectory = m_services.store->projectsDirectory();
        VelotrineProject project = VelotrineProject::newUntitled(1170, 2532);
        project.metadata.title = QStringLiteral("Device Recording");
        packageURL = m_services.store->createPackage(freePackagePath(projectsDirectory), project);
        m_startedProject = project;
    } catch (const std::exception& error) {
        fail(error);
        return;
    }
    m_packageURL = packageURL;
    m_createdPackage = packageURL;
    emit stateChanged();
    try {
        if (!m_services.deviceCapture)
            throw VelotrineError::recordingFailed(QStringLiteral("No device recorder"));
        m_services.deviceCapture->start(packageURL, plan.deviceUniqueID);
    } catch (const std::exception& error) {
        fail(error);
        return;
    }
    m_deviceCaptureActive = true;
    m_secondaryCaptureActive = false;

    if (plan.captureSecondWindow && (m_selectedWindowCachedID || m_selectedWindow)) {
        try {
            refreshSelectedWindowIfNeeded();
            if (!m_services.content)
                throw VelotrineError::recordingFailed(QStringLiteral("Desktop window unavailable for dual capture"));
            const ShareableContentSnapshot content = m_services.content->current(false, false);
            std::optional<ShareableDisplay> display = resolveCaptureDisplay(content);
            if (!display && !content.displays.isEmpty())
                display = content.displays.first();
            const std::optional<std::uint32_t> windowID = slotOneWindowID(m_selectedWindowCachedID, m_selectedWindow);
            if (!display || !windowID)
                throw VelotrineError::recordingFailed(QStringLiteral("Desktop window unavailable for dual capture"));
            const CaptureSetup setup
                = makeFilterAndConfig(*display, content.windows, false, windowID, std::nullopt, plan.captureQuality);
            m_systemAudioUnavailable.reset();
            std::optional<QString> droppedSystemAudio;
            CaptureStartRequest request = startRequest(setup, packageURL);
            request.preserveAlpha = false;
            request.videoFileName = QStringLiteral("window2.mov");
            request.captureQuality = secondaryQuality(plan.captureQuality);
            if (!m_services.secondaryCapture)
                throw VelotrineError::recordingFailed(QStringLiteral("No capture engine"));
            m_services.secondaryCapture->start(request);
            m_secondaryCaptureActive = true;
        } catch (const std::exception& error) {
            qCWarning(lcRecording, "[Velotrine] Device companion window failed: %s",
                qUtf8Printable(localizedDescription(error)));
        }
    }
    enterRecording(packageURL, plan.captureWebcam);
}

void RecordingController::enterRecording(const QString& packageURL, bool captureWebcam)
{
    // The webcam is an extra: without it the recording goes on.
    if (captureWebcam && m_services.webcam) {
        try {
            m_services.webcam->start(packageURL);
        } catch (const std::exception& error) {
            qCWarning(lcRecording, "[Velotrine] Webcam: %s", qUtf8Printable(localizedDescription(error)));
        }
    }
    m_keepUpSaid = false;
    setPhase(Phase::recording());
    hideSystemCursorIfNeeded();
    startElapsedTimer();
    emit stateChanged();
}

} // namespace velotrine
