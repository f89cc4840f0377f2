// The stop of a recording: the engines are ended one after the other, each as best it can
// be, and what they wrote becomes the project of the package, which is then handed over.

#include "Core/Media/MediaProbe.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingControllerSupport.h"
#include "Features/Recording/RecordingInteractionsFile.h"
#include "Features/Recording/RecordingProjectAssembly.h"
#include "Platform/Capture/CaptureSession.h"

#include <QDir>
#include <QPromise>

namespace velotrine {

namespace {

using Result = std::optional<RecordingResult>;

// Whether the take's screen movie holds a picture (by its size alone without a probe).
bool keptAPicture(const QString& package, const MediaProbe* probe)
{
    const QString screen = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    if (!usableMovieSize(screen))
        return false;
    return !probe || probe->firstFrameSize(screen).has_value();
}

std::optional<QString> fallbackCameraMovie(const QString& package)
{
    const QString path = QDir(package).filePath(QStringLiteral("Media/camera.mov"));
    return usableMovieSize(path) ? std::optional(path) : std::nullopt;
}

} // namespace

// What the engines returned, gathered along the stop.
struct RecordingController::StopTake {
    std::optional<QString> package;
    std::optional<CaptureStopOutcome> main;
    std::optional<CaptureSessionResult> second;
    std::optional<QString> webcamMovie;
};

QFuture<Result> RecordingController::stop()
{
    restoreSystemCursor();
    dismissPickers();
    if (m_phase.kind != Phase::Kind::recording)
        return QtFuture::makeReadyFuture(Result());
    setPhase(Phase::finishing());
    stopElapsedTimer();

    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> done = promise->future();
    m_stopping = done;
    std::weak_ptr<RecordingController*> self = m_self;
    auto take = std::make_shared<StopTake>();
    // Taken now: a discard during the stop forgets packageURL, and the stop still hands
    // over what it finished.
    take->package = m_packageURL;
    auto deliver = [self, promise](Result result) {
        if (RecordingController* controller = alive(self))
            controller->m_stopping.reset();
        promise->addResult(std::move(result));
        promise->finish();
    };

    if (m_deviceCaptureActive) {
        deliver(finishDeviceRoad(take->package));
        return done;
    }

    // The second capture and the webcam are ended whatever the main capture's stop gave, so
    // their files are finished and the camera is let go.
    auto afterSecond = [self, take, deliver] {
        RecordingController* controller = alive(self);
        if (!controller)
            return deliver(std::nullopt);
        if (controller->m_services.webcam) {
            take->webcamMovie = controller->m_services.webcam->finish();
            controller->m_services.webcam->hidePreview();
        }
        std::optional<RecordingResult> written = controller->writeScreenRoad(*take);
        if (!written || !controller->m_services.makeCover)
            return deliver(written ? std::optional(controller->handOverScreenRoad(std::move(*written))) : Result());
        // The take ends once its cover is there, so the editor opens a project that has one.
        QFuture<void> cover = controller->m_services.makeCover(written->packageURL, written->project);
        whenFinished(cover, controller, [self, written = std::move(*written), deliver]() mutable {
            RecordingController* owner = alive(self);
            deliver(owner ? std::optional(owner->handOverScreenRoad(std::move(written))) : Result());
        });
    };
    auto afterMain = [self, take, afterSecond](const CaptureStopOutcome& outcome) {
        take->main = outcome;
        RecordingController* controller = alive(self);
        if (!controller || !controller->m_secondaryCaptureActive || !controller->m_services.secondaryCapture)
            return afterSecond();
        controller->m_secondaryCaptureActive = false;
        QFuture<CaptureStopOutcome> second = controller->m_services.secondaryCapture->stop();
        whenFinished(second, controller, [take, second, afterSecond] {
            if (const CaptureStopOutcome outcome = second.result(); outcome.result)
                take->second = outcome.result;
            afterSecond();
        });
    };
    if (!m_services.capture) {
        CaptureStopOutcome missing;
        missing.error = VelotrineError::recordingFailed(QStringLiteral("No capture engine"));
        afterMain(missing);
        return done;
    }
    QFuture<CaptureStopOutcome> stopped = m_services.capture->stop();
    whenFinished(stopped, this, [stopped, afterMain] { afterMain(stopped.result()); });
    return done;
}

std::optional<RecordingResult> RecordingController::writeScreenRoad(const StopTake& take)
{
    auto fail = [this](const QString& message) {
        restoreSystemCursor();
        if (m_services.webcam)
            m_services.webcam->hidePreview();
        setPhase(Phase::error(message));
        return std::nullopt;
    };
    if (take.main && take.main->error) {
        // A take whose movie kept no picture recorded nothing: no project stays of it, and the
        // sound it took goes with the package this start made.
        if (take.package && m_createdPackage == take.package && !keptAPicture(*take.package, m_services.probe.get())) {
            removePackageFolder(*take.package);
            m_createdPackage.reset();
        }
        return fail(take.main->error->errorDescription());
    }
    if (!take.package)
        return fail(QStringLiteral("Missing package"));
    const QString package = *take.package;

    RecordingAssemblyInput input;
    input.packageURL = package;
    input.main = *take.main->result;
    input.second = take.second;
    input.webcamMovie = take.webcamMovie ? take.webcamMovie : fallbackCameraMovie(package);
    input.plan = m_settings.configuration();
    input.elapsedSeconds = m_elapsed;
    input.windowTitle = selectedWindowTitle();
    input.window2Title = selectedWindow2Title();
    input.secondaryDisplayName = m_secondaryDisplayName;
    input.finishedAt = QDateTime::currentDateTime();
    const VelotrineProject project = assembleRecordingProject(
        input, RecordingAssemblyServices { m_services.probe.get(), m_services.renderClicks });

    try {
        if (!m_services.store)
            throw VelotrineError::recordingFailed(QStringLiteral("No package store"));
        m_services.store->writeProject(project, package);
    } catch (const std::exception& error) {
        return fail(localizedDescription(error));
    }
    m_createdPackage.reset(); // written: a discard never removes it
    // The written project stays in the library; the bar says why the take did not open.
    try {
        writeInteractionsFile(project.interactions, QDir(package).filePath(QStringLiteral("Cache/interactions.json")));
    } catch (const std::exception& error) {
        return fail(localizedDescription(error));
    }
    // A take that stopped itself is kept in the library as written, and the bar says why
    // instead of opening it.
    if (const std::optional<VelotrineError> reason
        = take.main->interruption ? take.main->interruption : m_interruption) {
        restoreSystemCursor();
        if (m_services.webcam)
            m_services.webcam->hidePreview();
        resetPlanAfterRecording();
        setPhase(Phase::error(reason->errorDescription()));
        return std::nullopt;
    }
    return RecordingResult { package, project, std::nullopt };
}

RecordingResult RecordingController::handOverScreenRoad(RecordingResult result)
{
    setPhase(Phase::idle());
    resetPlanAfterRecording();
    m_settings.persist();
    if (m_services.webcam)
        m_services.webcam->hidePreview();
    result.systemAudioUnavailable = std::exchange(m_systemAudioUnavailable, std::nullopt);
    return result;
}

std::optional<RecordingResult> RecordingController::finishDeviceRoad(const std::optional<QString>& package)
{
    std::optional<DeviceRecordingMovie> movie;
    if (m_services.deviceCapture)
        movie = m_services.deviceCapture->finish();
    const QString deviceName = m_services.deviceCapture ? m_services.deviceCapture->lastDeviceName() : QString();
    finishDeviceRecording();
    std::optional<QString> webcamMovie = m_lastWebcamMovie;
    if (m_services.webcam)
        m_services.webcam->hidePreview();
    auto fail = [this](const QString& message) {
        m_deviceCaptureActive = false;
        m_secondaryCaptureActive = false;
        if (m_services.webcam)
            m_services.webcam->hidePreview();
        setPhase(Phase::error(message));
        return std::nullopt;
    };
    if (!package)
        return fail(QStringLiteral("Missing package"));
    if (!movie)
        return fail(QStringLiteral("Device recording produced no video. Keep the cable connected and trust this "
                                   "computer on the device."));
    if (!webcamMovie)
        webcamMovie = fallbackCameraMovie(*package);

    // The companion window and the webcam are placed like the screen road's B-roll and camera.
    RecordingAssemblyInput input;
    input.packageURL = *package;
    input.main.videoPath = movie->path;
    input.main.size = movie->size;
    input.webcamMovie = webcamMovie;
    input.plan = m_settings.configuration();
    input.plan.captureSystemAudio = false;
    input.plan.clickSounds = false;
    input.plan.typingSounds = false;
    input.elapsedSeconds = m_elapsed;
    input.windowTitle = deviceName.isEmpty() ? std::nullopt : std::optional(deviceName);
    input.window2Title = selectedWindowTitle().value_or(QStringLiteral("Desktop Window"));
    input.finishedAt = QDateTime::currentDateTime();
    VelotrineProject assembled
        = assembleRecordingProject(input, RecordingAssemblyServices { m_services.probe.get(), nullptr });
    assembled.metadata.title = deviceName.isEmpty() ? QStringLiteral("Device Recording") : deviceName;
    assembled.interactions = InteractionTrack {};
    try {
        if (!m_services.store)
            throw VelotrineError::recordingFailed(QStringLiteral("No package store"));
        m_services.store->writeProject(assembled, *package);
    } catch (const std::exception& error) {
        return fail(localizedDescription(error));
    }
    m_createdPackage.reset();
    setPhase(Phase::idle());
    m_settings.persist();
    if (m_services.webcam)
        m_services.webcam->hidePreview();
    return RecordingResult { *package, assembled };
}

void RecordingController::finishDeviceRecording()
{
    m_deviceCaptureActive = false;
    if (m_secondaryCaptureActive && m_services.secondaryCapture) {
        m_secondaryCaptureActive = false;
        m_services.secondaryCapture->stop().waitForFinished();
    }
    m_lastWebcamMovie = m_services.webcam ? m_services.webcam->finish() : std::nullopt;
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
