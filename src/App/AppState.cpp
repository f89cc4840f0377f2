#include "App/AppState.h"

#include "AI/Providers/AISettingsStore.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppLibrary.h"
#include "App/AppLogging.h"
#include "App/AppPackages.h"
#include "App/AppProjectMedia.h"
#include "App/AppRecordingHandOff.h"
#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/RecordingSession.h"
#include "App/Services/TransientOverlayCenter.h"
#include "App/Services/WindowSystem.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/PackagePathClaims.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/PerformanceMonitor.h"
#include "Core/Utilities/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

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
            return kind == RecordingController::Phase::Kind::recording
                || kind == RecordingController::Phase::Kind::finishing;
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

} // namespace velotrine

#include "moc_AppState.cpp"
