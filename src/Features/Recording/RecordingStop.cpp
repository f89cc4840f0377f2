// The stop of a recording: the engines are ended in order, each as best it can be, and the
// package is handed over.

#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/ErrorDetail.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingControllerSupport.h"
#include "Platform/Capture/CaptureSession.h"

#include <QPromise>

namespace velotrine {

QFuture<std::optional<RecordingResult>> RecordingController::stop()
{
    restoreSystemCursor();
    dismissPickers();
    if (m_phase.kind != Phase::Kind::recording)
        return QtFuture::makeReadyFuture(std::optional<RecordingResult>());
    setPhase(Phase::finishing());
    stopElapsedTimer();

    auto promise = std::make_shared<QPromise<std::optional<RecordingResult>>>();
    promise->start();
    QFuture<std::optional<RecordingResult>> done = promise->future();
    m_stopping = done;
    std::weak_ptr<RecordingController*> self = m_self;
    // Taken now: a discard during the stop forgets packageURL, and the stop still hands
    // over what it finished.
    const std::optional<QString> package = m_packageURL;
    const std::optional<VelotrineProject> project = m_startedProject;

    // After the main source: the second capture and the webcam are ended whatever the main
    // capture's stop gave, so that their files are finished and the camera let go.
    auto finishRest = [self, promise, package, project](std::optional<QString> failure) {
        RecordingController* controller = alive(self);
        if (!controller) {
            promise->addResult(std::nullopt);
            promise->finish();
            return;
        }
        auto complete = [self, promise, failure, package, project] {
            RecordingController* owner = alive(self);
            std::optional<RecordingResult> result;
            if (owner) {
                if (owner->m_services.webcam)
                    owner->m_services.webcam->finish();
                if (failure) {
                    owner->setPhase(Phase::error(*failure));
                } else if (!package || !project) {
                    owner->setPhase(Phase::error(QStringLiteral("Missing package")));
                } else {
                    result = RecordingResult { *package, *project };
                    owner->m_createdPackage.reset(); // handed over: never removed by a discard
                    owner->setPhase(Phase::idle());
                }
                owner->resetPlanAfterRecording();
                owner->m_settings.persist();
                owner->m_stopping.reset();
            }
            promise->addResult(result);
            promise->finish();
        };
        if (controller->m_secondaryCaptureActive && controller->m_services.secondaryCapture) {
            controller->m_secondaryCaptureActive = false;
            whenFinished(controller->m_services.secondaryCapture->stop(), controller, complete);
        } else {
            complete();
        }
    };

    if (m_deviceCaptureActive) {
        if (m_services.deviceCapture)
            m_services.deviceCapture->finish();
        m_deviceCaptureActive = false;
        finishRest(std::nullopt);
    } else if (!m_services.capture) {
        finishRest(QStringLiteral("Recording failed: No capture engine"));
    } else {
        QFuture<CaptureStopOutcome> stopped = m_services.capture->stop();
        auto judge = [finishRest](const CaptureStopOutcome& outcome) {
            if (outcome.error)
                finishRest(outcome.error->errorDescription());
            else
                finishRest(std::nullopt);
        };
        if (stopped.isFinished())
            judge(stopped.result());
        else
            stopped.then(this, judge);
    }
    return done;
}

void RecordingController::finishDeviceRecording()
{
    if (m_services.deviceCapture)
        m_services.deviceCapture->finish();
    m_deviceCaptureActive = false;
    if (m_secondaryCaptureActive && m_services.secondaryCapture) {
        m_secondaryCaptureActive = false;
        m_services.secondaryCapture->stop().waitForFinished();
    }
    if (m_services.webcam)
        m_services.webcam->finish();
}

void RecordingController::resetPlanAfterRecording()
{
    m_selectedRegion.reset();
    m_selectedSecondaryRegion.reset();
    m_secondaryDisplayName.reset();
    m_selectedWindow2.reset();
    m_selectedWindow2CachedID.reset();
    m_selectedWindow2CachedTitle.reset();
    RecordingConfiguration plan = m_settings.configuration();
    plan.resetEphemeralPlan();
    m_settings.setConfiguration(plan);
    emit stateChanged();
}

} // namespace velotrine
