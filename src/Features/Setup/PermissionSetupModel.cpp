#include "Features/Setup/PermissionSetupModel.h"

#include "App/UserErrorText.h"

#include <QTimer>

namespace velotrine {

namespace {

class QtPermissionSetupClock final : public PermissionSetupClock {
public:
    QtPermissionSetupClock()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The shot may arm the next one; keep this one's work alive until it returns.
            const std::function<void()> fire = m_fire;
            if (fire)
                fire();
        });
    }
    void arm(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(delay);
    }
    void cancel() override
    {
        m_timer.stop();
        m_fire = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

} // namespace

std::unique_ptr<PermissionSetupClock> PermissionSetupClock::qt() { return std::make_unique<QtPermissionSetupClock>(); }

PermissionSetupModel::PermissionSetupModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

bool PermissionSetupModel::screenAccessRequestedBefore() const
{
    return m_services.service->didRequestScreenCaptureThisLaunch()
        || (m_services.requestedKey && m_services.requestedKey());
}

void PermissionSetupModel::reset()
{
    m_snapshot = {};
    m_isRefreshing = false;
    m_lastPrompt.reset();
    m_hasBaseline = false;
    emit changed();
}

void PermissionSetupModel::start()
{
    m_running = true;
    periodicCheck();
}

void PermissionSetupModel::stop()
{
    m_running = false;
    m_services.clock->cancel();
}

void PermissionSetupModel::periodicCheck()
{
    refresh(false);
    // Armed after the check returns: checks are the interval plus one check apart.
    if (m_running)
        m_services.clock->arm(kRecheckInterval, [this] { periodicCheck(); });
}

void PermissionSetupModel::refresh(bool showBusy)
{
    if (m_checking)
        return;
    m_checking = true;
    if (showBusy) {
        m_isRefreshing = true;
        emit changed();
    }
    const bool wasOn = m_snapshot.screenRecording;
    const PermissionService::Snapshot next = m_services.service->snapshot();
    m_checking = false;
    const bool differs = next != m_snapshot;
    if (differs)
        m_snapshot = next;
    if (showBusy)
        m_isRefreshing = false;
    if (differs || showBusy)
        emit changed();
    if (!m_hasBaseline) {
        m_hasBaseline = true;
        return;
    }
    if (next.screenRecording && !wasOn) {
        setPrompt(std::nullopt);
        emit continued();
    }
}

void PermissionSetupModel::refreshFromButton() { refresh(true); }

void PermissionSetupModel::setPrompt(std::optional<QString> prompt)
{
    if (prompt == m_lastPrompt)
        return;
    m_lastPrompt = std::move(prompt);
    emit changed();
}

void PermissionSetupModel::activate()
{
    if (m_services.activate)
        m_services.activate();
}

void PermissionSetupModel::requestScreen()
{
    activate();
    PermissionService& service = *m_services.service;
    if (!service.screenCaptureProbeError()) {
        refresh(false);
        return;
    }
    if (!screenAccessRequestedBefore()) {
        setPrompt(tr("If the desktop's dialog is behind another window, click Enable again."));
        try {
            service.ensureScreenRecording();
        } catch (const std::exception& error) {
            setPrompt(userErrorText(error));
            refresh(false);
            return;
        }
        refresh(false);
        if (m_snapshot.screenRecording)
            setPrompt(std::nullopt);
        else
            setPrompt(tr("Turn on screen sharing for Zephyrcut, then click Refresh."));
        return;
    }
    service.openScreenRecordingSettings();
    setPrompt(m_snapshot.screenRecordingToggleOnButBroken
            ? service.brokenScreenCaptureMessage()
            : tr("Allow screen sharing for Zephyrcut in your desktop's settings, then click Refresh here."));
    refresh(false);
}

void PermissionSetupModel::requestMicrophone()
{
    activate();
    const bool granted = m_services.service->ensureMicrophoneOptional();
    refresh(false);
    if (granted)
        setPrompt(std::nullopt);
    else if (m_snapshot.microphoneMissing)
        setPrompt(tr("No microphone was found. Connect one, then click Allow."));
    else
        setPrompt(tr("Add your user to the audio group (or allow Zephyrcut in your desktop's privacy settings), "
                     "log out and back in, then click Allow."));
}

void PermissionSetupModel::requestCamera()
{
    activate();
    const bool granted = m_services.service->ensureCameraOptional();
    refresh(false);
    if (granted)
        setPrompt(std::nullopt);
    else if (m_snapshot.cameraMissing)
        setPrompt(tr("No camera was found. Connect one, then click Allow."));
    else
        setPrompt(tr("Add your user to the video group (or allow Zephyrcut in your desktop's privacy settings), "
                     "log out and back in, then click Allow."));
}

void PermissionSetupModel::requestAccessibility()
{
    activate();
    const bool trusted = m_services.service->ensureAccessibilityForTyping(true);
    if (trusted)
        setPrompt(std::nullopt);
    else
        setPrompt(tr("Add your user to the input group (or use an X11 session with XInput 2.2), log out and back "
                     "in, then click Refresh."));
    QTimer::singleShot(0, this, [this] { refresh(false); });
}

} // namespace velotrine

#include "moc_PermissionSetupModel.cpp"
