#pragma once

#include "App/AppLiveEdits.h"
#include "App/AppRoute.h"
#include "App/AppStateServices.h"
#include "App/AppStores.h"
#include "App/NewProjectRequest.h"
#include "App/ProjectSummary.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Models/VelotrineProject.h"

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class AppLibrary;
class AppPackages;
class AppProjectMedia;
class AppRecordingHandOff;
class EditorCommand;
class PackagePathClaims;

// The one root of the running application: the route, the library list, the open project (by
// value, with its package folder), the alert and notice texts, the sheet flags, the revision
// counters views watch, and the long-lived stores. Views read the project here and send every
// change through perform(); nothing else writes the open project. Its seams are collaborators
// whose headers say what each call does: the library and its covers (AppLibrary), the package
// lifecycle (AppPackages), the open project's media (AppProjectMedia), the live road of drags
// (AppLiveEdits) and the recording hand-off (AppRecordingHandOff). Main thread only.
class AppState : public QObject {
    Q_OBJECT

public:
    using Services = AppStateServices;

    explicit AppState(Services services, QObject* parent = nullptr);
    ~AppState() override;

    // Observed state: each signals its …Changed only when assigned a different value (projects
    // by value, package paths as cleaned absolute paths), except libraryLoadFailures, which
    // signals on every assignment, and the three revision counters, which only advance.
    AppRoute route() const { return m_route; }
    const QList<ProjectSummary>& projects() const { return m_projects; }
    const QList<LibraryLoadFailure>& libraryLoadFailures() const { return m_libraryLoadFailures; }
    const std::optional<QString>& currentPackageURL() const { return m_currentPackageURL; }
    const std::optional<VelotrineProject>& currentProject() const { return m_currentProject; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& transientNotice() const { return m_transientNotice; }
    bool isProcessingSmartZoom() const { return m_isProcessingSmartZoom; }
    const std::optional<QString>& processingMessage() const { return m_processingMessage; }
    bool isRecordingBarVisible() const { return m_isRecordingBarVisible; }
    std::uint64_t previewRevision() const { return m_previewRevision; }
    std::uint64_t coverRevision() const { return m_coverRevision; }
    bool isNewProjectPresented() const { return m_isNewProjectPresented; }
    bool isKeyboardShortcutsPresented() const { return m_isKeyboardShortcutsPresented; }
    std::uint64_t mediaLibraryEpoch() const { return m_mediaLibraryEpoch; }
    // The package folder the open project could not be written to by its last save: its
    // edits live only in memory until a save writes or saveCurrentAs moves them. None after a
    // save that wrote and once another project opens.
    const std::optional<QString>& saveFailurePackage() const { return m_saveFailurePackage; }

    // Any part of the program raises or clears the alert, the notice and the sheets here.
    void setErrorMessage(std::optional<QString> message);
    void setTransientNotice(std::optional<QString> notice);
    void setNewProjectPresented(bool presented);
    void setKeyboardShortcutsPresented(bool presented);
    void setProcessingSmartZoom(bool processing);
    void setProcessingMessage(std::optional<QString> message);
    void setRecordingBarVisible(bool visible);
    // Setting `library` shows the library window (the editor's Library button).
    void setRoute(AppRoute route);
    // The projects' reproducible caches were removed from disk: the preview revision advances.
    void cachesCleared();
    void advanceCoverRevision();
    void advanceMediaLibraryEpoch();

    // Fixed for the life of the state.
    CommandStack& commandStack() { return m_commandStack; }
    RecordingSettingsStore& recordingSettings() { return *m_stores.recording; }
    EditorSettingsStore& editorSettings() { return *m_stores.editor; }
    ElevenLabsSettingsStore& elevenLabsSettings() { return *m_stores.elevenLabs; }
    AISettingsStore& aiSettings() { return *m_stores.ai; }
    PerformanceMonitor& performance() { return *m_stores.performance; }
    ProjectPackageStore& packageStore() { return *m_services.packageStore; }
    const Services& services() const { return m_services; }
    AppLiveEdits& liveEdits() { return *m_liveEdits; }
    // The record bar, its session and the windows put away while a take runs.
    AppRecordingHandOff& recording() { return *m_recording; }
    // Advances whenever the open project changes identity (created, opened, closed by a
    // delete, a recording opened); late results compare it.
    std::uint64_t openProjectGeneration() const { return m_openProjectGeneration; }

    // Runs one undoable edit on the open project with the zoom and lane repairs. True when
    // it was applied; false with no open project or when it failed (the failure is
    // reported through reportError and the project, the history, the revisions and the
    // pending autosave stay as they were).
    bool perform(const std::shared_ptr<EditorCommand>& command);
    // Runs `edits`, one gesture of several commands, with one preview revision at its end (also
    // when none applied); nested calls fold into the outer.
    void performAsOneRedraw(const std::function<void()>& edits);
    // Take back or repeat the last edit. A failure raises the alert.
    void undo();
    void redo();

    // The live road of drags: each step shown at once, one exact undo step at the end.
    void beginLiveEdit(LiveEditKey key) { m_liveEdits->beginLiveEdit(std::move(key)); }
    template <typename Value> void applyLive(const Value& value) { m_liveEdits->applyLive(value); }
    bool finishLiveEdit() { return m_liveEdits->finishLiveEdit(); }
    bool isLiveEditing() const { return m_liveEdits->isLiveEditing(); }
    std::optional<LiveEditKey> liveEditKey() const { return m_liveEdits->liveEditKey(); }
    void replaceClipLive(const TimelineClip& clip) { applyLive(clip); }
    void finishLiveClipEdit(const TimelineClip& before, const TimelineClip& after);

    // Commits every delayed value a panel holds (a typed text waiting out its delay) through
    // pendingEditsFlushRequested, synchronously: every edit, undo, redo, drag and save calls it
    // first, so a delayed commit never overwrites what came after it.
    void flushPendingEdits();
    // Repairs gaps and overlaps on every lane; not undoable.
    void healAllTimelineOverlaps(bool magnetGaps);
    // Tells the user of a failure: a validation failure as a notice, a cancellation not at
    // all, anything else as the alert.
    void reportError(const std::exception& error);
    // Shows a notice for `durationSeconds`; a newer notice replaces it and gets its own time.
    void showTransientNotice(const QString& message, double durationSeconds);
    // For values kept outside the history (the timeline zoom level, the export settings): the
    // project is stored as it is; the caller restarts the autosave.
    void setProjectOutsideHistory(VelotrineProject project);
    // Writes the open project 0.8 s after the last of a burst of calls.
    void scheduleAutosave();
    bool isAutosavePending() const { return m_autosaveTimer.isActive(); }
    // Drops the pending autosave (the quit path saves at once instead).
    void stopAutosave() { m_autosaveTimer.stop(); }

    // The library (AppLibrary) and the packages (AppPackages): main thread, asynchronous.
    QCoro::Task<> refreshLibrary();
    QCoro::Task<> createBlankProject(NewProjectRequest newProject);
    QCoro::Task<> openProject(QString packageURL);
    QCoro::Task<> saveCurrent();
    QCoro::Task<bool> trySaveCurrent();
    QCoro::Task<bool> saveCurrentAs(QString packageURL);
    QCoro::Task<> renameProject(QString packageURL, QString title);
    QCoro::Task<> deleteProject(QString packageURL);
    QCoro::Task<> deleteCurrentProject();
    QCoro::Task<> updateCover(ProjectCover cover);
    QCoro::Task<> importCustomCover();

    // The open project's media (AppProjectMedia); the paths imports and extractions are
    // writing, which the reconcile registers none of.
    QCoro::Task<> reconcileProjectMediaFromDisk();
    const std::optional<QString>& packageWatchURL() const;
    const std::shared_ptr<PackagePathClaims>& mediaPathClaims() const { return m_mediaPathClaims; }

    static constexpr int kAutosaveDelayMs = 800;
    static constexpr double kValidationNoticeSeconds = 2.8;
    static constexpr double kCoverMaxPixelSize = 640;

signals:
    void routeChanged();
    void projectsChanged();
    void libraryLoadFailuresChanged();
    void currentPackageURLChanged();
    void currentProjectChanged();
    void errorMessageChanged();
    void transientNoticeChanged();
    void isProcessingSmartZoomChanged();
    void processingMessageChanged();
    void isRecordingBarVisibleChanged();
    void previewRevisionChanged();
    void coverRevisionChanged();
    void isNewProjectPresentedChanged();
    void isKeyboardShortcutsPresentedChanged();
    void mediaLibraryEpochChanged();
    void saveFailurePackageChanged();
    // The work after an opening (media, proxies, cover, first smart zooms) is over, whatever
    // it did or skipped; a test waits for it instead of for a time.
    void postOpenAutomationFinished();
    // flushPendingEdits: commit a pending delayed value now, through perform.
    void pendingEditsFlushRequested();

private:
    friend class AppLibrary;
    friend class AppLiveEdits;
    friend class AppPackages;
    friend class AppProjectMedia;
    friend class AppRecordingHandOff;

    // After every edit (a settings drag's end is one; a clip drag's end is not: the preview
    // followed its steps), undo, redo and cleared cache; by nobody else.
    void advancePreviewRevision();
    // Undo or redo: `step` moves a copy of the project along the history.
    void stepHistory(const std::function<void(VelotrineProject&)>& step);

    // The one setter of the observed properties: stores silently when equal.
    template <typename T> void assign(T& field, T value, void (AppState::*changed)());

    void setProjects(QList<ProjectSummary> projects);
    void setLibraryLoadFailures(QList<LibraryLoadFailure> failures);
    void setCurrentPackageURL(std::optional<QString> path);
    void setCurrentProject(std::optional<VelotrineProject> project);

    void startUp();
    void setSaveFailurePackage(std::optional<QString> folder);
    // The project `packageURL` is the open one still, in the opening `generation`.
    bool isOpen(const QString& packageURL, std::uint64_t generation) const;

    Services m_services;
    AppStores m_stores;

    AppRoute m_route = AppRoute::library;
    QList<ProjectSummary> m_projects;
    QList<LibraryLoadFailure> m_libraryLoadFailures;
    std::optional<QString> m_currentPackageURL;
    std::optional<VelotrineProject> m_currentProject;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_transientNotice;
    bool m_isProcessingSmartZoom = false;
    std::optional<QString> m_processingMessage;
    bool m_isRecordingBarVisible = false;
    std::uint64_t m_previewRevision = 0;
    int m_foldedRevisionDepth = 0; // performAsOneRedraw calls running
    std::uint64_t m_coverRevision = 0;
    bool m_isNewProjectPresented = false;
    bool m_isKeyboardShortcutsPresented = false;
    std::uint64_t m_mediaLibraryEpoch = 0;
    std::shared_ptr<PackagePathClaims> m_mediaPathClaims;
    std::optional<QString> m_saveFailurePackage;

    CommandStack m_commandStack;

    bool m_flushingPendingEdits = false;
    QTimer m_autosaveTimer;
    QTimer m_noticeTimer;
    std::uint64_t m_openProjectGeneration = 0;
    std::uint64_t m_openRequest = 0; // the latest create or open asked for

    std::unique_ptr<AppLiveEdits> m_liveEdits;
    std::unique_ptr<AppLibrary> m_library;
    std::unique_ptr<AppPackages> m_packages;
    std::unique_ptr<AppProjectMedia> m_media;
    std::unique_ptr<AppRecordingHandOff> m_recording;
};

} // namespace velotrine
