#include "App/AppProjectMedia.h"

#include "App/AppState.h"
#include "App/ProjectPackageNames.h"
#include "App/Services/ProjectCoverService.h"
#include "App/Services/ProjectMediaServices.h"
#include "App/UserErrorText.h"
#include "Core/Commands/GenerateSmartZoomCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Media/PackageMediaReconcile.h"
#include "Core/Media/PackagePathClaims.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/PerformanceMonitor.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

namespace velotrine {

namespace {

constexpr const char* kFallbackScreenPath = "Media/screen.mov";
constexpr double kWatcherLatencySeconds = 0.25;

} // namespace

AppProjectMedia::AppProjectMedia(AppState& state, const AppState::Services& services)
    : m_state(state)
    , m_services(services)
{
}

void AppProjectMedia::syncPackageMediaWatcher()
{
    const std::optional<QString> url = m_state.m_currentPackageURL;
    if (m_services.mediaWatcher)
        m_services.mediaWatcher->stop();
    m_packageWatchURL = url;
    if (!url || !m_services.mediaWatcher)
        return;
    QStringList folders;
    for (const char* name : { "Media", "Audio" }) {
        const QString folder = QDir(*url).filePath(QLatin1String(name));
        QDir().mkpath(folder);
        folders.append(folder);
    }
    m_services.mediaWatcher->setOnChange([self = QPointer<AppState>(&m_state), this] {
        if (self)
            reconcileProjectMediaFromDisk();
    });
    m_services.mediaWatcher->start(folders, kWatcherLatencySeconds);
}

QCoro::Task<> AppProjectMedia::reconcileProjectMediaFromDisk()
{
    QPointer<AppState> self(&m_state);
    if (!m_state.m_currentPackageURL || !m_state.m_currentProject || !m_services.janitor)
        co_return;
    const QString package = *m_state.m_currentPackageURL;
    // A package that vanished while open says nothing about its media: every file would
    // read as gone, and the catalogue would forget what Save As still needs.
    if (!ProjectPackageNames::existsOnDisk(package))
        co_return;
    const std::uint64_t generation = m_state.m_openProjectGeneration;
    const app::ProjectMediaJanitor::ReconcileResult result
        = co_await m_services.janitor->reconcile(*m_state.m_currentProject, package);
    if (!self || !m_state.isOpen(package, generation) || !ProjectPackageNames::existsOnDisk(package))
        co_return;
    // Applied to the project as it is now, so whatever was edited during the scan stays. A
    // claimed file is registered by its own task's undoable command, and a file that went
    // during the scan (a dropped import's copy) is not brought back.
    app::ProjectMediaJanitor::ReconcileResult kept = result;
    kept.added.removeIf([&](const MediaReference& media) {
        if (m_state.m_mediaPathClaims->isClaimed(package, media.relativePath))
            return true;
        const std::optional<QString> file = resolvePackagePath(package, media.relativePath);
        return !file || !QFileInfo::exists(*file);
    });
    VelotrineProject live = *m_state.m_currentProject;
    if (!PackageMediaJanitor::applyReconcile(kept, live, package))
        co_return;
    m_state.setCurrentProject(std::move(live));
    m_state.scheduleAutosave();
    m_state.advanceMediaLibraryEpoch();
}

QCoro::Task<> AppProjectMedia::runPostOpenAutomation()
{
    QPointer<AppState> self(&m_state);
    const auto finished = qScopeGuard([self] {
        if (self)
            emit self->postOpenAutomationFinished();
    });
    if (!m_state.m_currentPackageURL)
        co_return;
    const QString package = *m_state.m_currentPackageURL;
    const std::uint64_t generation = m_state.m_openProjectGeneration;
    co_await reconcileProjectMediaFromDisk();
    if (!self || !m_state.isOpen(package, generation))
        co_return;
    const VelotrineProject project = *m_state.m_currentProject;

    if (m_state.editorSettings().autoGenerateProxies() && m_services.makeProxyGenerator) {
        const int maxEdge = m_state.editorSettings().proxyMaxEdge();
        m_state.setProcessingMessage(QStringLiteral("Building edit proxy…"));
        const std::optional<MediaReference> screen = project.screenCaptureMedia();
        const QString source = screen ? screen->relativePath : QLatin1String(kFallbackScreenPath);
        bool built = false;
        // A path from project.json names a file inside the package or nothing.
        if (resolvePackagePath(package, source)) {
            try {
                co_await m_services.makeProxyGenerator()->ensureScreenProxy(package, source, maxEdge);
                built = true;
            } catch (const std::exception&) {
                // No proxy: the preview plays the recording itself.
            }
        }
        if (!self)
            co_return;
        if (built && m_state.isOpen(package, generation))
            m_state.advancePreviewRevision();
        m_state.setProcessingMessage(std::nullopt);
        QStringList videos;
        for (const MediaReference& media : project.media) {
            const std::optional<QString> file = resolvePackagePath(package, media.relativePath);
            if (file && media.relativePath != source && !videos.contains(media.relativePath)
                && MediaImportService::classify(*file) == MediaImportService::Kind::video)
                videos.append(media.relativePath);
        }
        if (!videos.isEmpty())
            startBackgroundProxies(package, generation, videos, maxEdge);
    }

    if (m_services.covers) {
        bool covered = false;
        if (ProjectPackageNames::existsOnDisk(package)) {
            try {
                co_await m_services.covers->ensureCover(package, project, AppState::kCoverMaxPixelSize);
                covered = true;
            } catch (const std::exception&) {
                // The library shows the project without a cover.
            }
        }
        if (!self)
            co_return;
        if (covered && m_state.isOpen(package, generation))
            m_state.advanceCoverRevision();
    }
    if (!self || !m_state.isOpen(package, generation))
        co_return;
    co_await generateFirstSmartZooms(package, generation);
}

void AppProjectMedia::startBackgroundProxies(
    const QString& package, std::uint64_t generation, const QStringList& videos, int maxEdge)
{
    [](QPointer<AppState> self, std::shared_ptr<app::ProxyGenerator> generator, QString package,
        std::uint64_t generation, QStringList videos, int maxEdge) -> QCoro::Task<> {
        for (const QString& video : videos) {
            try {
                co_await generator->ensureMediaProxy(package, video, maxEdge);
            } catch (const std::exception&) {
                // The next video follows.
            }
            if (!self)
                co_return;
        }
        if (self && self->isOpen(package, generation))
            self->advancePreviewRevision();
    }(&m_state, m_services.makeProxyGenerator(), package, generation, videos, maxEdge);
}

QCoro::Task<> AppProjectMedia::generateFirstSmartZooms(QString package, std::uint64_t generation)
{
    QPointer<AppState> self(&m_state);
    VelotrineProject project = *m_state.m_currentProject;
    if (project.smartZoom.autoGeneratedOnce)
        co_return;
    if (!project.timeline.zooms.isEmpty()) {
        project.smartZoom.autoGeneratedOnce = true;
        m_state.setCurrentProject(project);
        try {
            co_await m_services.packageStore->save(project, package);
        } catch (const std::exception&) {
            // The flag is written with the next save.
        }
        co_return;
    }
    if (project.interactions.events.isEmpty())
        co_return;
    m_state.setProcessingSmartZoom(true);
    m_state.setProcessingMessage(QStringLiteral("Generating Smart Zoom…"));
    QElapsedTimer clock;
    clock.start();
    QList<TimelineClip> screenClips;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.track == TrackKind::screen)
            screenClips.append(clip);
    const QList<ZoomBlock> zooms = SmartZoomEngine().generate(project.interactions, project.smartZoom, screenClips);
    try {
        m_state.m_commandStack.perform(std::make_shared<GenerateSmartZoomCommand>(zooms), project);
    } catch (const std::exception& error) {
        m_state.setErrorMessage(userErrorText(error));
        m_state.setProcessingSmartZoom(false);
        m_state.setProcessingMessage(std::nullopt);
        co_return;
    }
    project.smartZoom.autoGeneratedOnce = true;
    m_state.setCurrentProject(project);
    std::optional<QString> failure;
    try {
        co_await m_services.packageStore->save(project, package);
    } catch (const std::exception& error) {
        failure = userErrorText(error);
    }
    if (!self)
        co_return;
    if (failure)
        m_state.setErrorMessage(*failure);
    else
        m_state.performance().recordSmartZoom(double(clock.nsecsElapsed()) / 1e6);
    m_state.setProcessingSmartZoom(false);
    m_state.setProcessingMessage(std::nullopt);
    Q_UNUSED(generation);
}

} // namespace velotrine
