#include "Features/Recording/RecordBar/RecordBarModel.h"

#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <cmath>

namespace velotrine {

namespace {

using PhaseKind = RecordingController::Phase::Kind;

} // namespace

QString RecordBarModel::timeString(double seconds)
{
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

RecordBarModel::RecordControl RecordBarModel::recordControl() const
{
    switch (session().phase().kind) {
    case PhaseKind::pickingWindow:
        return RecordControl::pickingWindow;
    case PhaseKind::pickingRegion:
        return RecordControl::pickingRegion;
    case PhaseKind::recording:
        return RecordControl::recording;
    case PhaseKind::finishing:
        return RecordControl::finishing;
    case PhaseKind::error:
        return RecordControl::retry;
    case PhaseKind::idle:
    case PhaseKind::countdown:
        break;
    }
    return RecordControl::record;
}

RecordBarModel::PlanButton RecordBarModel::planButton() const
{
    switch (session().phase().kind) {
    case PhaseKind::pickingWindow:
    case PhaseKind::pickingRegion:
        return PlanButton::waiting;
    case PhaseKind::finishing:
        return PlanButton::finishing;
    case PhaseKind::recording:
        return PlanButton::stop;
    case PhaseKind::idle:
    case PhaseKind::error:
    case PhaseKind::countdown:
        break;
    }
    return PlanButton::start;
}

bool RecordBarModel::canStart() const
{
    const PhaseKind phase = session().phase().kind;
    return !m_starting && (phase == PhaseKind::idle || phase == PhaseKind::error || phase == PhaseKind::countdown);
}

void RecordBarModel::setStarting(bool starting)
{
    if (m_starting == starting)
        return;
    m_starting = starting;
    emit changed();
}

std::optional<std::uint32_t> RecordBarModel::slotTwoWindow() const
{
    const RecordingController& controller = session();
    if (controller.selectedWindow2CachedID())
        return controller.selectedWindow2CachedID();
    if (controller.selectedWindow2())
        return controller.selectedWindow2()->windowID;
    return std::nullopt;
}

RecordBarPlanChecks RecordBarModel::planChecks() const
{
    RecordBarPlanChecks checks;
    checks.hasSlotOneWindow = slotOneWindow().has_value();
    checks.hasSlotTwoWindow = slotTwoWindow().has_value();
    checks.deviceListEmpty = m_deviceList.isEmpty();
    if (m_services.devices)
        checks.deviceUnavailableReason = m_services.devices->unavailableReason();
    return checks;
}

void RecordBarModel::runReload(RecordBarPlanChecks::Reload reload)
{
    switch (reload) {
    case RecordBarPlanChecks::Reload::none:
        break;
    case RecordBarPlanChecks::Reload::windows:
        refreshWindows();
        break;
    case RecordBarPlanChecks::Reload::displays:
        refreshDisplays();
        break;
    }
}

void RecordBarModel::startRecording()
{
    // The phase stays idle while the device wait and the start's permission prompts run,
    // so the model itself keeps a second press out.
    if (!canStart())
        return;
    runStart();
}

QCoro::Task<> RecordBarModel::runStart()
{
    QPointer<RecordBarModel> self(this);
    setStarting(true);
    setBanner(std::nullopt);

    std::optional<RecordBarPlanChecks::Failure> failure = planChecks().firstFailure(settings().configuration());
    if (failure && failure->panel == SourcePanel::device && m_deviceList.isEmpty()) {
        // The device check answers only after a refresh has had its chance to find one.
        refreshDevices();
        while (self && devicesRefreshing()) {
            auto ended = qCoro(this, &RecordBarModel::deviceRefreshEnded);
            co_await ended;
        }
        if (!self)
            co_return;
        failure = planChecks().firstFailure(settings().configuration());
    }
    if (failure) {
        setBanner(failure->message);
        if (failure->panel)
            setOpenPanel(failure->panel);
        runReload(failure->reload);
        syncPanelSize();
        setStarting(false);
        co_return;
    }

    setOpenPanel(std::nullopt);
    syncPanelSize();
    settings().persist();

    const RecordBarPermissions& permissions = m_services.permissions;
    bool inputUnreadable = false;
    if (settings().configuration().mode != RecordingMode::iPhoneiPad && permissions.ensureTypingCapture
        && !permissions.ensureTypingCapture(false) && !permissions.ensureTypingCapture(true)) {
        inputUnreadable = true;
        setBanner(screenCaptureRoute() == ScreenCaptureRoute::portal ? RecordBarStrings::inputGroupForKeys()
                                                                     : RecordBarStrings::accessibilityForKeys());
        syncPanelSize();
    }

    // Synchronous; its permission waits run a nested event loop, so the bar may go.
    session().startFlow();
    if (!self)
        co_return;
    setStarting(false);

    const RecordingController::Phase phase = session().phase();
    if (phase.kind == PhaseKind::recording) {
        // Said once per take, beside what the take already misses.
        const auto addToBanner = [this](const QString& missing) {
            setBanner(m_banner ? *m_banner + u' ' + missing : missing);
            syncPanelSize();
        };
        const bool portal = screenCaptureRoute() == ScreenCaptureRoute::portal;
        if (portal && !inputUnreadable && m_services.pointerPlaceKnown && !m_services.pointerPlaceKnown())
            addToBanner(RecordBarStrings::clicksNeedPointerPlace());
        if (portal && m_services.stopHotkeyWatchesDesktop && !m_services.stopHotkeyWatchesDesktop())
            addToBanner(RecordBarStrings::stopChordUnavailable());
        if (const std::optional<QRectF> target = session().primaryCaptureCocoaRect()) {
            if (m_services.positionBesideCaptureTarget)
                m_services.positionBesideCaptureTarget(*target);
        } else if (m_services.bringPanelToFront) {
            m_services.bringPanelToFront();
        }
        m_services.host->hideAppForActiveRecording();
    } else if (phase.kind == PhaseKind::error) {
        setBanner(phase.message);
        if (phase.message.contains(QLatin1String("screen"), Qt::CaseInsensitive)
            || phase.message.contains(QLatin1String("quit"), Qt::CaseInsensitive)) {
            if (permissions.openScreenRecordingSettings)
                permissions.openScreenRecordingSettings();
        }
        if (settings().configuration().mode == RecordingMode::iPhoneiPad)
            setOpenPanel(SourcePanel::device);
        syncPanelSize();
    }
}

void RecordBarModel::stopRecording() { runStop(); }

QCoro::Task<> RecordBarModel::runStop()
{
    const std::function<void()> hideWebcamPreview = m_services.hideWebcamPreview;
    const std::shared_ptr<RecordBarHost> host = m_services.host;
    if (hideWebcamPreview)
        hideWebcamPreview();
    QFuture<std::optional<RecordingResult>> stopping = session().stop();
    const std::optional<RecordingResult> result = co_await stopping;
    // The finished project is opened even when the bar went meanwhile: it is the user's.
    if (!result)
        co_return;
    if (hideWebcamPreview)
        hideWebcamPreview();
    host->dismissRecordingBar();
    QCoro::Task<> opening = host->openRecordingResult(*result);
    co_await opening;
    host->focusMainWindow();
}

} // namespace velotrine
