#include "App/AppState.h"

#include "AI/Providers/AISettingsStore.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppLibrary.h"
#include "App/AppLiveEdits.h"
#include "App/AppLogging.h"
#include "App/AppPackages.h"
#include "App/AppProjectMedia.h"
#include "App/AppRecordingHandOff.h"
#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/RecordingSession.h"
#include "App/Services/TransientOverlayCenter.h"
#include "App/Services/WindowSystem.h"
#include "App/UserErrorText.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/PackagePathClaims.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Timeline/TimelineMagnet.h"
#include "Core/Timeline/TimelineZoomRemapper.h"
#include "Core/Utilities/PerformanceMonitor.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <set>
#include <utility>

namespace velotrine {

Q_LOGGING_CATEGORY(lcAppState, "com.quillhaven.Velotrine.AppState")

AppState::AppState(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_stores(m_services)
{
    Q_ASSERT(m_services.packageStore);
    m_mediaPathClaims = std::make_shared<PackagePathClaims>();
    m_liveEdits = std::make_unique<AppLiveEdits>(*this);
    m_library = std::make_unique<AppLibrary>(*this, m_services);
    m_packages = std::make_unique<AppPackages>(*this, m_services);
    m_media = std::make_unique<AppProjectMedia>(*this, m_services);
    m_recording = std::make_unique<AppRecordingHandOff>(*this, m_services);

    // Named children, so the delays' types and intervals can be read from outside.
    m_autosaveTimer.setParent(this);
    m_autosaveTimer.setObjectName(QStringLiteral("velotrine-autosave"));
    m_noticeTimer.setParent(this);
    m_noticeTimer.setObjectName(QStringLiteral("velotrine-transient-notice"));
    m_autosaveTimer.setSingleShot(true);
    m_autosaveTimer.setTimerType(Qt::PreciseTimer);
    m_autosaveTimer.setInterval(kAutosaveDelayMs);
    connect(&m_autosaveTimer, &QTimer::timeout, this, [this] {
        // Never the half of a drag: the autosave waits for the live edit's end.
        if (!m_liveEdits->deferAutosave())
            saveCurrent();
    });
    // A drag cannot outlast the application losing the focus (the mouse goes with it).
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                m_liveEdits->interruptLiveEdit();
        });
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setTimerType(Qt::PreciseTimer);

    startUp();
}

AppState::~AppState() = default;

void AppState::finishLiveClipEdit(const TimelineClip& before, const TimelineClip& after)
{
    m_liveEdits->finishLiveClipEdit(before, after);
}

QCoro::Task<> AppState::refreshLibrary() { return m_library->refreshLibrary(); }

QCoro::Task<> AppState::createBlankProject(NewProjectRequest newProject)
{
    return m_packages->createBlankProject(std::move(newProject));
}

QCoro::Task<> AppState::openProject(QString packageURL) { return m_packages->openProject(std::move(packageURL)); }

QCoro::Task<> AppState::saveCurrent() { return m_packages->saveCurrent(); }

QCoro::Task<bool> AppState::trySaveCurrent() { return m_packages->trySaveCurrent(); }

QCoro::Task<bool> AppState::saveCurrentAs(QString packageURL)
{
    return m_packages->saveCurrentAs(std::move(packageURL));
}

QCoro::Task<> AppState::renameProject(QString packageURL, QString title)
{
    return m_packages->renameProject(std::move(packageURL), std::move(title));
}

QCoro::Task<> AppState::deleteProject(QString packageURL) { return m_packages->deleteProject(std::move(packageURL)); }

QCoro::Task<> AppState::deleteCurrentProject() { return m_packages->deleteCurrentProject(); }

QCoro::Task<> AppState::updateCover(ProjectCover cover) { return m_packages->updateCover(std::move(cover)); }

QCoro::Task<> AppState::importCustomCover() { return m_packages->importCustomCover(); }

QCoro::Task<> AppState::reconcileProjectMediaFromDisk() { return m_media->reconcileProjectMediaFromDisk(); }

const std::optional<QString>& AppState::packageWatchURL() const { return m_media->packageWatchURL(); }

void AppState::startUp()
{
    // Connected phones and tablets are no capture devices on Linux: nothing to allow.
    if (m_services.overlays) {
        m_services.overlays->start();
        m_services.overlays->setIsRecording([self = QPointer<AppState>(this)] {
            const RecordingSession* session = self ? self->m_recording->recordingSession() : nullptr;
            if (!session)
                return false;
            const auto kind = session->phase().kind;
            return kind == RecordingPhase::Kind::recording || kind == RecordingPhase::Kind::finishing;
        });
    }
    if (m_services.ensureDropAssetDirectories)
        m_services.ensureDropAssetDirectories();

    [](QPointer<AppState> self) -> QCoro::Task<> {
        co_await self->refreshLibrary();
        if (!self || !self->m_services.permissionSnapshot)
            co_return;
        const PermissionService::Snapshot snapshot = self->m_services.permissionSnapshot();
        if (!snapshot.screenRecording && self->m_services.setupPanel)
            self->m_services.setupPanel->show(self->editorSettings().appearanceMode());
    }(this);
}

template <typename T> void AppState::assign(T& field, T value, void (AppState::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
}

void AppState::setRoute(AppRoute route) { assign(m_route, route, &AppState::routeChanged); }

void AppState::setProjects(QList<ProjectSummary> projects)
{
    assign(m_projects, std::move(projects), &AppState::projectsChanged);
}

void AppState::setLibraryLoadFailures(QList<LibraryLoadFailure> failures)
{
    m_libraryLoadFailures = std::move(failures);
    emit libraryLoadFailuresChanged();
}

void AppState::setCurrentPackageURL(std::optional<QString> path)
{
    if (path)
        path = QDir::cleanPath(QFileInfo(*path).absoluteFilePath());
    assign(m_currentPackageURL, std::move(path), &AppState::currentPackageURLChanged);
}

void AppState::setCurrentProject(std::optional<VelotrineProject> project)
{
    assign(m_currentProject, std::move(project), &AppState::currentProjectChanged);
}

void AppState::setSaveFailurePackage(std::optional<QString> folder)
{
    assign(m_saveFailurePackage, std::move(folder), &AppState::saveFailurePackageChanged);
}

void AppState::setErrorMessage(std::optional<QString> message)
{
    assign(m_errorMessage, std::move(message), &AppState::errorMessageChanged);
}

void AppState::setTransientNotice(std::optional<QString> notice)
{
    assign(m_transientNotice, std::move(notice), &AppState::transientNoticeChanged);
}

void AppState::setNewProjectPresented(bool presented)
{
    assign(m_isNewProjectPresented, presented, &AppState::isNewProjectPresentedChanged);
}

void AppState::setKeyboardShortcutsPresented(bool presented)
{
    assign(m_isKeyboardShortcutsPresented, presented, &AppState::isKeyboardShortcutsPresentedChanged);
}

void AppState::setProcessingSmartZoom(bool processing)
{
    assign(m_isProcessingSmartZoom, processing, &AppState::isProcessingSmartZoomChanged);
}

void AppState::setProcessingMessage(std::optional<QString> message)
{
    assign(m_processingMessage, std::move(message), &AppState::processingMessageChanged);
}

void AppState::setRecordingBarVisible(bool visible)
{
    assign(m_isRecordingBarVisible, visible, &AppState::isRecordingBarVisibleChanged);
}

bool AppState::isOpen(const QString& folder, std::uint64_t generation) const
{
    return m_currentProject && m_currentPackageURL && *m_currentPackageURL == folder
        && m_openProjectGeneration == generation;
}

void AppState::advancePreviewRevision()
{
    if (m_foldedRevisionDepth > 0)
        return;
    ++m_previewRevision;
    emit previewRevisionChanged();
}

void AppState::cachesCleared() { advancePreviewRevision(); }

void AppState::advanceCoverRevision()
{
    ++m_coverRevision;
    emit coverRevisionChanged();
}

void AppState::advanceMediaLibraryEpoch()
{
    ++m_mediaLibraryEpoch;
    emit mediaLibraryEpochChanged();
}

// The editing road: commands, undo and redo, the flush of delayed commits, the lane heal and
// the telling of failures.
namespace {

constexpr double kHealEpsilonSeconds = 1.0 / 30.0; // one frame at 30 frames a second

// The stack's road for every edit: the stack runs the repairs after execute and records them
// for an exact undo, and repeats them on redo.
void performOnStack(CommandStack& stack, const CommandStack::CommandPointer& command, VelotrineProject& project)
{
    stack.perform(command, project);
}

void redoOnStack(CommandStack& stack, VelotrineProject& project) { stack.redo(project); }

void compactEveryScope(VelotrineProject& project)
{
    for (const std::optional<QUuid>& scope : TimelineClipLaneResolver::parentScopes(project))
        TimelineClipLaneResolver::compactLayersInScope(project, scope);
}

void abutEveryLane(VelotrineProject& project, bool autoStackGapsOnly, bool overlapsOnly, double epsilonSeconds)
{
    using TimelineZoomRemapper::AbutMode;
    const auto modeOf = [](bool onlyOverlaps, bool onlyGaps) {
        if (onlyOverlaps)
            return AbutMode::overlapsOnly;
        return onlyGaps ? AbutMode::gapsOnly : AbutMode::closeGapsAndOverlaps;
    };
    // Distinct lanes; a single-lane track is abutted over all its lanes at once.
    std::set<std::pair<TrackKind, std::optional<std::int64_t>>> lanes;
    for (const TimelineClip& clip : project.timeline.clips) {
        const bool perLane = supportsMultipleLanes(clip.track);
        lanes.emplace(clip.track, perLane ? std::optional<std::int64_t>(clip.layerIndex) : std::nullopt);
    }
    for (const auto& [track, layer] : lanes) {
        const AbutMode mode = laneFamily(track) == TrackLaneFamily::stacked ? modeOf(false, autoStackGapsOnly)
                                                                            : modeOf(overlapsOnly, false);
        TimelineZoomRemapper::abutClips(project, track, layer, epsilonSeconds, mode);
    }
}

} // namespace

bool AppState::perform(const std::shared_ptr<EditorCommand>& command)
{
    if (!m_currentProject || !command)
        return false;
    flushPendingEdits();
    m_liveEdits->interruptLiveEdit();
    if (!m_currentProject)
        return false;
    VelotrineProject copy = *m_currentProject;
    try {
        performOnStack(m_commandStack, command, copy);
    } catch (const std::exception& error) {
        reportError(error);
        return false;
    }
    setCurrentProject(std::move(copy));
    // Every applied command changes what the preview shows: its caller never says so itself.
    advancePreviewRevision();
    scheduleAutosave();
    return true;
}

void AppState::performAsOneRedraw(const std::function<void()>& edits)
{
    ++m_foldedRevisionDepth;
    try {
        edits();
    } catch (...) {
        --m_foldedRevisionDepth;
        throw;
    }
    if (--m_foldedRevisionDepth == 0)
        advancePreviewRevision();
}

void AppState::undo()
{
    stepHistory([this](VelotrineProject& project) { m_commandStack.undo(project); });
}

void AppState::redo()
{
    stepHistory([this](VelotrineProject& project) { redoOnStack(m_commandStack, project); });
}

void AppState::stepHistory(const std::function<void(VelotrineProject&)>& step)
{
    if (!m_currentProject)
        return;
    flushPendingEdits();
    m_liveEdits->interruptLiveEdit();
    VelotrineProject copy = *m_currentProject;
    try {
        step(copy);
    } catch (const std::exception& error) {
        setErrorMessage(userErrorText(error));
        return;
    }
    setCurrentProject(std::move(copy));
    advancePreviewRevision();
    scheduleAutosave();
}

void AppState::healAllTimelineOverlaps(bool magnetGaps)
{
    if (!m_currentProject)
        return;
    m_liveEdits->interruptLiveEdit();
    VelotrineProject copy = *m_currentProject;
    if (magnetGaps) {
        TimelineCompositionBuilder::magnetize(copy, {});
    } else {
        abutEveryLane(copy, true, false, kHealEpsilonSeconds);
        TimelineClipLaneResolver::resolveOverlaps(copy, {});
        abutEveryLane(copy, false, true, kHealEpsilonSeconds);
    }
    compactEveryScope(copy);
    setCurrentProject(std::move(copy));
    scheduleAutosave();
    advancePreviewRevision();
}

void AppState::setProjectOutsideHistory(VelotrineProject project)
{
    if (!m_currentProject)
        return;
    // The caller built `project` from what it saw, the live value included: record that first.
    m_liveEdits->interruptLiveEdit();
    setCurrentProject(std::move(project));
}

void AppState::reportError(const std::exception& error)
{
    if (const auto* velotrine = dynamic_cast<const VelotrineError*>(&error)) {
        if (velotrine->kind() == VelotrineError::Kind::cancelled)
            return;
        if (velotrine->kind() == VelotrineError::Kind::commandValidation) {
            showTransientNotice(velotrine->errorDescription(), kValidationNoticeSeconds);
            return;
        }
    }
    setErrorMessage(userErrorText(error));
}

void AppState::showTransientNotice(const QString& message, double durationSeconds)
{
    if (message.isEmpty())
        return;
    m_noticeTimer.stop();
    m_noticeTimer.disconnect(this);
    setTransientNotice(message);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this, message] {
        if (m_transientNotice == message)
            setTransientNotice(std::nullopt);
    });
    m_noticeTimer.start(int(durationSeconds * 1000));
}

void AppState::scheduleAutosave() { m_autosaveTimer.start(); }

void AppState::flushPendingEdits()
{
    if (m_flushingPendingEdits)
        return;
    const QScopedValueRollback<bool> flushing(m_flushingPendingEdits, true);
    emit pendingEditsFlushRequested();
}

} // namespace velotrine

#include "moc_AppState.cpp"
