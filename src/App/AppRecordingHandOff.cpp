#include "App/AppRecordingHandOff.h"

#include "App/AppPackages.h"
#include "App/AppProjectMedia.h"
#include "App/AppState.h"
#include "App/AwaitOutcome.h"
#include "App/Services/RecordPanelController.h"
#include "App/Services/RecordingSession.h"
#include "App/Services/TransientOverlayCenter.h"
#include "App/Services/WindowSystem.h"
#include "Core/Commands/EditPostProcessing.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/CanvasGradientPresets.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Render/Frame/FrameCaches.h"

#include <qcoro/qcorofuture.h>

#include <QPointer>
#include <QWidget>

namespace velotrine {

namespace {

using PhaseKind = RecordingPhase::Kind;

constexpr const char* kRecordPanelTitle = "Zephyrcut Record";
// Long enough to be read by someone who has just stopped a take and is looking for it.
constexpr double kSystemAudioNoticeSeconds = 6.0;

} // namespace

AppRecordingHandOff::AppRecordingHandOff(AppState& state, const AppState::Services& services)
    : m_state(state)
    , m_services(services)
{
}

AppRecordingHandOff::~AppRecordingHandOff() = default;

RecordingSession& AppRecordingHandOff::ensureRecordingSession()
{
    if (!m_recordingSession) {
        Q_ASSERT(m_services.makeRecordingSession);
        m_recordingSession = m_services.makeRecordingSession(m_state.recordingSettings(), m_state.editorSettings());
        // A take that ends in a failure may still have been kept (one stopped by a full disk):
        // the library lists what is there.
        m_recordingSession->whenPhaseChanges(m_state, [this] {
            if (m_recordingSession && m_recordingSession->phase().kind == PhaseKind::error)
                m_state.refreshLibrary();
        });
    }
    return *m_recordingSession;
}

void AppRecordingHandOff::raiseRecordPanel()
{
    if (!m_services.recordPanel || !m_services.recordPanel->wantsVisible())
        return;
    if (QWidget* panel = m_services.recordPanel->panel()) {
        // Above ordinary windows, also while another application is in front.
        panel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        panel->show();
        panel->raise();
    }
}

void AppRecordingHandOff::presentRecordingBar()
{
    if (m_services.makeRecordingSession)
        ensureRecordingSession();
    if (!m_windowsHiddenForRecording.isEmpty() && m_services.windows) {
        for (const std::uint64_t window : m_windowsHiddenForRecording)
            m_services.windows->bringBack(window);
        m_windowsHiddenForRecording.clear();
    }
    m_state.setRecordingBarVisible(true);
    if (!m_services.recordPanel)
        return; // no record bar in this build: Record shows nothing
    m_services.recordPanel->show(m_state);
    raiseRecordPanel();
}

void AppRecordingHandOff::hideAppForActiveRecording()
{
    if (!m_state.isRecordingBarVisible() || !m_recordingSession
        || m_recordingSession->phase().kind != PhaseKind::recording)
        return;
    m_recordingSession->dismissPickers();
    if (m_services.overlays)
        m_services.overlays->dismissAll();
    // X11 has no sharing type to keep the panels out of a display capture; the choice still
    // decides whether the application's windows go away.
    const bool includeApp = m_state.recordingSettings().configuration().includeAppInCapture;
    raiseRecordPanel();
    if (!includeApp)
        hideMainWindowsForRecording();
    raiseRecordPanel();
    if (m_services.armStopHotkey) {
        m_services.armStopHotkey([self = QPointer<AppState>(&m_state)] {
            if (self)
                self->recording().stopActiveRecording();
        });
    }
}

void AppRecordingHandOff::hideMainWindowsForRecording()
{
    if (m_services.windows)
        m_windowsHiddenForRecording = WindowSystem::putAway(*m_services.windows, m_windowsHiddenForRecording);
}

void AppRecordingHandOff::dismissRecordingBar()
{
    m_state.setRecordingBarVisible(false);
    if (m_services.disarmStopHotkey)
        m_services.disarmStopHotkey();
    if (m_services.recordPanel) {
        if (QWidget* panel = m_services.recordPanel->panel()) {
            m_services.recordPanel->saveOrigin(panel->frameGeometry().topLeft());
            m_services.recordPanel->setWantsVisible(false);
            panel->hide();
        } else {
            m_services.recordPanel->setWantsVisible(false);
        }
    }
    if (m_services.hideWebcamPreview)
        m_services.hideWebcamPreview();
    restoreMainWindowsAfterRecording();
}

void AppRecordingHandOff::restoreMainWindowsAfterRecording()
{
    if (m_windowsHiddenForRecording.isEmpty())
        return;
    const QList<std::uint64_t> restored = std::exchange(m_windowsHiddenForRecording, {});
    if (!m_services.windows)
        return;
    WindowSystem::bringBackAll(*m_services.windows, restored);
    focusMainWindow();
}

void AppRecordingHandOff::focusMainWindow()
{
    if (!m_services.windows)
        return;
    for (const WindowSystem::Window& window : m_services.windows->windows()) {
        if (window.title == QLatin1String(kRecordPanelTitle)
            || window.identifier.contains(QLatin1String("recording-bar"))
            || window.identifier.contains(QLatin1String(RecordPanelController::windowName)))
            continue;
        // Hidden windows (a closed Settings window, the tooltip, the webcam preview) stay
        // hidden; tool windows are never pulled forward.
        if (window.isTool || !(window.visible || window.minimized))
            continue;
        m_services.windows->makeKey(window.id);
    }
    m_services.windows->activateApplication();
}

void AppRecordingHandOff::stopActiveRecording()
{
    if (!m_recordingSession)
        return;
    const PhaseKind kind = m_recordingSession->phase().kind;
    if (kind != PhaseKind::recording && kind != PhaseKind::finishing)
        return;
    if (m_services.disarmStopHotkey)
        m_services.disarmStopHotkey();
    [](QPointer<AppState> self, QFuture<std::optional<RecordingResult>> stopping) -> QCoro::Task<> {
        std::optional<RecordingResult> result;
        try {
            result = co_await stopping;
        } catch (const std::exception& error) {
            if (self)
                self->reportError(error);
            co_return;
        }
        if (!self || !result)
            co_return;
        self->recording().dismissRecordingBar();
        co_await self->recording().openRecordingResult(std::move(*result));
        if (self)
            self->recording().focusMainWindow();
    }(&m_state, m_recordingSession->stop());
}

QCoro::Task<> AppRecordingHandOff::openRecordingResult(RecordingResult result)
{
    QPointer<AppState> self(&m_state);
    const std::uint64_t request = ++m_state.m_openRequest;
    if (m_services.hideWebcamPreview)
        m_services.hideWebcamPreview();
    ExportFrameRenderer::clearReadFrameCaches();
    VelotrineProject project = result.project;
    applyEditorDefaults(project);
    EditPostProcessing::normalizeZoomOverlaps(project);
    TimelineClipLaneResolver::resolveOverlaps(project, {});
    // The project open until now keeps its last edits. One that cannot be written stays
    // open (the alert offers Save As); the take waits in the library, written as it would
    // have opened.
    const bool flushed = co_await m_state.m_packages->flushOpenProject();
    if (!self)
        co_return;
    if (!flushed) {
        co_await failureOf(m_services.packageStore->save(project, result.packageURL));
        if (self)
            co_await m_state.refreshLibrary();
        co_return;
    }
    if (request != m_state.m_openRequest)
        co_return;
    m_state.m_packages->installOpenedProject(result.packageURL, std::move(project));
    // The take asked for the system audio but had to go on without it: the user hears why here,
    // where the windows are back, instead of finding a silent recording.
    if (result.systemAudioUnavailable)
        m_state.showTransientNotice(QStringLiteral("Recorded without system audio: ") + *result.systemAudioUnavailable,
            kSystemAudioNoticeSeconds);
    co_await m_state.saveCurrent();
    if (!self)
        co_return;
    co_await m_state.refreshLibrary();
    if (self)
        co_await m_state.m_media->runPostOpenAutomation();
}

void AppRecordingHandOff::applyEditorDefaults(VelotrineProject& project) const
{
    project.smartZoom.preset = m_state.editorSettings().defaultSmartZoomPreset();
    if (m_state.editorSettings().defaultCanvasStyle() == CanvasStyleDefault::raw) {
        project.canvas = CanvasSettings::rawDefault();
    } else {
        CanvasSettings canvas = CanvasSettings::polishedDefault();
        canvas.width = std::max<std::int64_t>(project.canvas.width, 2);
        canvas.height = std::max<std::int64_t>(project.canvas.height, 2);
        if (const auto preset = defaultRecordingMesh(project.id, CanvasGradientPresets::mesh())) {
            canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
            canvas.gradientSpec = preset->spec;
            canvas.gradientSpec.presetID = preset->id;
            canvas.syncGradientLegacyHex();
        }
        project.canvas = canvas;
    }
    project.cursor.scale = m_state.editorSettings().defaultCursorScale();
    project.cursor.look = m_state.editorSettings().defaultCursorLook();
    project.cursor.visible = true;
}

std::optional<CanvasGradientPreset> AppRecordingHandOff::defaultRecordingMesh(
    const QUuid& id, const QList<CanvasGradientPreset>& presets)
{
    if (presets.isEmpty())
        return std::nullopt;
    std::uint32_t hash = 0;
    for (const char byte : id.toRfc4122()) {
        hash = hash * 31u + std::uint8_t(byte);
        hash &= 0x7FFFFFFFu;
    }
    return presets.at(qsizetype(hash % std::uint32_t(presets.size())));
}

} // namespace velotrine
