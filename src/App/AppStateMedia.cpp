// The work after a project opens (media reconciled, edit proxies, cover, first smart zooms)
// and the watching of the open package's media folders.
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

void AppState::syncPackageMediaWatcher()
{
    const std::optional<QString> url = m_currentPackageURL;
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
    m_services.mediaWatcher->setOnChange([self = QPointer<AppState>(this)] {
        if (self)
            self->reconcileProjectMediaFromDisk();
    });
    m_services.mediaWatcher->start(folders, kWatcherLatencySeconds);
}

QCoro::Task<> AppState::reconcileProjectMediaFromDisk()
{
    QPointer<AppState> self(this);
    if (!m_currentPackageURL || !m_currentProject || !m_services.janitor)
        co_return;
    const QString package = *m_currentPackageURL;
    // A package that vanished while open says nothing about its media: every file would
    // read as gone, and the catalogue would forget what Save As still needs.
    if (!ProjectPackageNames::existsOnDisk(package))
        co_return;
    const std::uint64_t generation = m_openProjectGeneration;
    const app::ProjectMediaJanitor::ReconcileResult result
        = co_await m_services.janitor->reconcile(*m_currentProject, package);
    if (!self || !isOpen(package, generation) || !ProjectPackageNames::existsOnDisk(package))
        co_return;
    // Applied to the project as it is now, so whatever was edited during the scan stays. A
    // claimed file is registered by its own task's undoable command, and a file that went
    // during the scan (a dropped import's copy) is not brought back.
    app::ProjectMediaJanitor::ReconcileResult kept = result;
    kept.added.removeIf([&](const MediaReference& media) {
        if (m_mediaPathClaims->isClaimed(package, media.relativePath))
            return true;
        const std::optional<QString> file = resolvePackagePath(package, media.relativePath);
        return !file || !QFileInfo::exists(*file);
    });
    VelotrineProject live = *m_currentProject;
    if (!PackageMediaJanitor::applyReconcile(kept, live, package))
        co_return;
    setCurrentProject(std::move(live));
    scheduleAutosave();
    advanceMediaLibraryEpoch();
}

QCoro::Task<> AppState::runPostOpenAutomation()
{
    QPointer<AppState> self(this);
    const auto finished = qScopeGuard([self] {
        if (self)
            emit self->postOpenAutomationFinished();
    });
    if (!m_currentPackageURL)
        co_return;
    const QString package = *m_currentPackageURL;
    const std::uint64_t generation = m_openProjectGeneration;
    co_await reconcileProjectMediaFromDisk();
    if (!self || !isOpen(package, generation))
        co_return;
    const VelotrineProject project = *m_currentProject;

    if (m_editorSettings->autoGenerateProxies() && m_services.makeProxyGenerator) {
        const int maxEdge = m_editorSettings->proxyMaxEdge();
        setProcessingMessage(QStringLiteral("Building edit proxy…"));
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
        if (built && isOpen(package, generation))
            advancePreviewRevision();
        setProcessingMessage(std::nullopt);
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
                co_await m_services.covers->ensureCover(package, project, kCoverMaxPixelSize);
                covered = true;
            } catch (const std::exception&) {
                // The library shows the project without a cover.
            }
        }
        if (!self)
            co_return;
        if (covered && isOpen(package, generation))
            advanceCoverRevision();
    }
    if (!self || !isOpen(package, generation))
        co_return;
    co_await generateFirstSmartZooms(package, generation);
}

void AppState::startBackgroundProxies(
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
    }(this, m_services.makeProxyGenerator(), package, generation, videos, maxEdge);
}

QCoro::Task<> AppState::generateFirstSmartZooms(QString package, std::uint64_t generation)
{
    QPointer<AppState> self(this);
    VelotrineProject project = *m_currentProject;
    if (project.smartZoom.autoGeneratedOnce)
        co_return;
    if (!project.timeline.zooms.isEmpty()) {
        project.smartZoom.autoGeneratedOnce = true;
        setCurrentProject(project);
        try {
            co_await m_services.packageStore->save(project, package);
        } catch (const std::exception&) {
            // The flag is written with the next save.
        }
        co_return;
    }
    if (project.interactions.events.isEmpty())
        co_return;
    setProcessingSmartZoom(true);
    setProcessingMessage(QStringLiteral("Generating Smart Zoom…"));
    QElapsedTimer clock;
    clock.start();
    QList<TimelineClip> screenClips;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.track == TrackKind::screen)
            screenClips.append(clip);
    const QList<ZoomBlock> zooms = SmartZoomEngine().generate(project.interactions, project.smartZoom, screenClips);
    try {
        m_commandStack.perform(std::make_shared<GenerateSmartZoomCommand>(zooms), project);
    } catch (const std::exception& error) {
        setErrorMessage(userErrorText(error));
        setProcessingSmartZoom(false);
        setProcessingMessage(std::nullopt);
        co_return;
    }
    project.smartZoom.autoGeneratedOnce = true;
    setCurrentProject(project);
    std::optional<QString> failure;
    try {
        co_await m_services.packageStore->save(project, package);
    } catch (const std::exception& error) {
        failure = userErrorText(error);
    }
    if (!self)
        co_return;
    if (failure)
        setErrorMessage(*failure);
    else
        m_performance->recordSmartZoom(double(clock.nsecsElapsed()) / 1e6);
    setProcessingSmartZoom(false);
    setProcessingMessage(std::nullopt);
    Q_UNUSED(generation);
}

} // namespace velotrine
