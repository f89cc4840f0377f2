#pragma once

#include "App/AppRoute.h"
#include "App/LiveEditKey.h"
#include "App/ProjectSummary.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/AppearanceMode.h"
#include "Services/PermissionService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

namespace app {
class DirectoryChangeWatcher;
class ProjectCoverService;
class ProjectMediaJanitor;
class ProxyGenerator;
} // namespace app

class AISettingsStore;
class EditorCommand;
class EditorSettingsStore;
class ElevenLabsSettingsStore;
class PackagePathClaims;
class PerformanceMonitor;
class PermissionSetupPanel;
class ProjectPackageStore;
class RecordPanelController;
class RecordingController;
class RecordingSession;
class WindowSystem;
struct RecordingResult;
struct CanvasGradientPreset;
class RecordingSettingsStore;
class TransientOverlayCenter;
class UserDefaults;
class VelotrineKeychain;

// The record the New Project sheet hands over.
struct NewProjectRequest {
    QString title;
    std::int64_t width = 1920; // pixels
    std::int64_t height = 1080; // pixels
    double durationSeconds = 10;
};

// The one root of the running application: the route, the library list, the open project
// (held by value, with its package folder), the alert and notice texts, the sheet flags, the
// revision counters views watch, and the long-lived stores. Views read the project from here
// and send every change back through perform(); nothing else writes the open project.
//
// Threads: main thread only. The multi-step flows (refresh, create, open, save, rename,
// delete, cover) are coroutines on the main thread that await the package store's futures;
// after each wait they check that the package and the open-project generation they started
// for are still current and drop a result that is not.
//
// Observation: every observed property signals its …Changed only when it is assigned a
// different value (projects by value, package paths as cleaned absolute paths), except
// libraryLoadFailures, which signals on every assignment, and the three revision counters,
// which only advance and always signal.
class AppState : public QObject {
    Q_OBJECT

public:
    // What the state is built on. Services that do not exist yet are empty, and the steps
    // that need them are skipped. Tests build the state on fakes and a temporary folder.
    struct Services {
        // The preferences the settings stores read and write; required.
        UserDefaults* defaults = nullptr;
        // Where the voice and provider settings keep the user's keys; none reads no key and
        // saves none.
        std::shared_ptr<VelotrineKeychain> keychain;
        // The serial package store, with the projects folder; required.
        std::shared_ptr<ProjectPackageStore> packageStore;
        // The project media repairs an opened package goes through again (the store ran
        // them while loading); true when they changed the project.
        std::function<bool(VelotrineProject& project, const QString& packageURL)> repairMedia;
        // Installs the chrome palette for an appearance mode (the editor settings call it).
        std::function<void(AppearanceMode)> syncAppearance;
        // Publishes the projects folder's path text ("(unavailable)" when it cannot be had).
        std::function<void(const QString& path)> setProjectsDisplayPath;
        // Creates the user's drop-in asset folders.
        std::function<void()> ensureDropAssetDirectories;
        // Which privacy permissions are granted.
        std::function<PermissionService::Snapshot()> permissionSnapshot;
        std::shared_ptr<PermissionSetupPanel> setupPanel;
        std::shared_ptr<TransientOverlayCenter> overlays;
        std::shared_ptr<app::ProjectCoverService> covers;
        std::shared_ptr<RecordPanelController> recordPanel;
        // Takes the floating webcam preview off the screen.
        std::function<void()> hideWebcamPreview;
        // The application's windows, for putting them away while a recording runs.
        std::shared_ptr<WindowSystem> windows;
        // Makes the one recording session, on first use.
        std::function<std::unique_ptr<RecordingSession>(RecordingSettingsStore&, EditorSettingsStore&)>
            makeRecordingSession;
        // The project media services: the catalogue janitor, a new proxy generator per use
        // and the watcher of the open package's media folders.
        std::shared_ptr<app::ProjectMediaJanitor> janitor;
        std::function<std::shared_ptr<app::ProxyGenerator>()> makeProxyGenerator;
        std::shared_ptr<app::DirectoryChangeWatcher> mediaWatcher;
        // The stop shortcut (Ctrl+Shift+S): armed with what it runs, and disarmed.
        std::function<void(std::function<void()> onStop)> armStopHotkey;
        std::function<void()> disarmStopHotkey;

        // The running program's services, on the standard preferences.
        static Services platform();
    };

    explicit AppState(Services services, QObject* parent = nullptr);
    ~AppState() override;

    // Observed state.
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
    // The package folder the open project could not be written to by its last save (the
    // folder vanished, the disk is full, ...): the edits live only in memory until a save
    // writes or saveCurrentAs puts them in a new package. None after a save that wrote and
    // once another project opens.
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
    // The projects' reproducible caches were removed from disk: what the preview shows is drawn
    // again (the preview revision advances). Edits, undo and redo advance it themselves.
    void cachesCleared();
    void advanceCoverRevision();
    void advanceMediaLibraryEpoch();

    // Fixed for the life of the state.
    CommandStack& commandStack() { return m_commandStack; }
    RecordingSettingsStore& recordingSettings() { return *m_recordingSettings; }
    EditorSettingsStore& editorSettings() { return *m_editorSettings; }
    ElevenLabsSettingsStore& elevenLabsSettings() { return *m_elevenLabsSettings; }
    AISettingsStore& aiSettings() { return *m_aiSettings; }
    PerformanceMonitor& performance() { return *m_performance; }
    ProjectPackageStore& packageStore() { return *m_services.packageStore; }
    const Services& services() const { return m_services; }
    // Advances whenever the open project changes identity (created, opened, closed by a
    // delete, a recording opened); late results compare it.
    std::uint64_t openProjectGeneration() const { return m_openProjectGeneration; }

    // Editing (main thread, synchronous).
    // Runs one undoable edit on the open project with the zoom and lane repairs. True when
    // it was applied; false with no open project or when it failed (the failure is
    // reported through reportError and the project, the history, the revisions and the
    // pending autosave stay as they were).
    bool perform(const std::shared_ptr<EditorCommand>& command);
    // Runs `edits`, one gesture that may perform several commands (an add and its layout),
    // with one preview revision for the whole: the revisions of its commands fold into one
    // advanced at its end, also when none of them applied. Nested calls fold into the outer.
    void performAsOneRedraw(const std::function<void()>& edits);
    // Take back or repeat the last edit. A failure raises the alert.
    void undo();
    void redo();

    // The live road: every drag of a value (a clip, the canvas, the cursor, zoom blocks, the
    // key display, the webcam layout, the interaction sounds, the export settings) is one live
    // edit. Each step shows at once (the open project changes in place and
    // currentProjectChanged follows) with no history entry, no repair, no revision and no
    // autosave; the finish records one entry through the command stack's road with the values
    // from before the first step, so one undo puts everything back exactly. An edit that ends
    // where it began records nothing. The export settings are kept outside the history, as
    // the export sheet commits them: their finish keeps the last value and restarts the
    // autosave once, with no entry, and an undo never takes them back.
    //
    // beginLiveEdit takes the values of `key` as they are now (after finishing a live edit of
    // another key and flushing pending commits); a step without a begin begins its own key.
    // Anything else that changes the project (perform, undo, redo, the heal, a save, a project
    // closed or replaced, the application losing the focus) finishes a running edit first;
    // the remaining steps of that interrupted gesture are dropped until its finish or a new
    // begin, so it never reapplies a value over what came after.
    void beginLiveEdit(LiveEditKey key);
    void applyLive(const TimelineClip& clip); // the clip of the same id; a group carries its members
    void applyLive(const CanvasSettings& canvas);
    void applyLive(const CursorEnhancement& cursor);
    void applyLive(const ZoomBlock& zoom); // the block of the same id
    void applyLive(const QList<ZoomBlock>& zooms); // the blocks of the same ids, together
    void applyLive(const KeyDisplaySettings& settings);
    // The camera clips at the layout's pose follow only in a live edit begun with
    // webcamLayout(true); one posed by hand keeps its pose.
    void applyLive(const WebcamLayout& layout);
    void applyLive(const InteractionSoundSettings& settings);
    void applyLive(const ExportSettings& settings);
    // Ends the running live edit; true when it recorded a history entry. A clip is recorded
    // as the "ModifyClip" already shown (its lane repair recorded too); the settings and zoom
    // blocks as their Set…/ModifyZoom/BatchModifyZooms command, executed once from the values
    // before the first step (a failure puts those values back and is reported).
    bool finishLiveEdit();
    bool isLiveEditing() const { return m_liveEdit.has_value(); }
    std::optional<LiveEditKey> liveEditKey() const;
    // The clip case of the live road, for callers that hold the clip before the gesture.
    void replaceClipLive(const TimelineClip& clip) { applyLive(clip); }
    // Records `before` → `after` as one "ModifyClip" (nothing when equal), finishing the
    // clip's live edit (or running one of one step when none runs).
    void finishLiveClipEdit(const TimelineClip& before, const TimelineClip& after);

    // Commits every delayed value a panel holds (a typed text waiting out its short delay)
    // before anything else changes the project: panels connect to pendingEditsFlushRequested
    // and commit synchronously through perform. Every edit, undo, redo, begin of a drag and
    // save calls it first, so a delayed commit never overwrites what came after it.
    void flushPendingEdits();
    // Repairs gaps and overlaps on every lane; not undoable.
    void healAllTimelineOverlaps(bool magnetGaps);
    // Tells the user of a failure: a validation failure as a notice, a cancellation not at
    // all, anything else as the alert.
    void reportError(const std::exception& error);
    // Shows a notice for `durationSeconds`; a newer notice replaces it and gets its own time.
    void showTransientNotice(const QString& message, double durationSeconds);
    // For values the editor keeps outside the history (its timeline zoom level, the export
    // settings): stores the project as it is; the caller restarts the autosave.
    void setProjectOutsideHistory(VelotrineProject project);
    // Writes the open project 0.8 s after the last of a burst of calls.
    void scheduleAutosave();
    bool isAutosavePending() const { return m_autosaveTimer.isActive(); }
    // Drops the pending autosave (the quit path saves at once instead).
    void stopAutosave() { m_autosaveTimer.stop(); }

    // The library and the packages (main thread, asynchronous). One listing runs at a time:
    // requests made while one runs are served together by one more listing after it, and
    // each returns when the listing that serves it has ended.
    QCoro::Task<> refreshLibrary();
    QCoro::Task<> createBlankProject(NewProjectRequest newProject);
    QCoro::Task<> openProject(QString packageURL);
    QCoro::Task<> saveCurrent();
    // saveCurrent telling whether it wrote: true when written or with nothing to write,
    // false on a failure (which the alert shows), so a caller can stay where it is.
    QCoro::Task<bool> trySaveCurrent();
    // Save As: writes the open project, with what its package still holds (media, audio,
    // assets, caches; never through a link), into a new package at `packageURL` (the
    // extension added when missing; the next free name when something is there) and makes
    // that package the open one. All or nothing: on a failure the alert says why, the new
    // package is removed and the project stays open where it was. A place inside the open
    // package is refused. True when the project now lives in the new package.
    QCoro::Task<bool> saveCurrentAs(QString packageURL);
    QCoro::Task<> renameProject(QString packageURL, QString title);
    QCoro::Task<> deleteProject(QString packageURL);
    QCoro::Task<> deleteCurrentProject();
    QCoro::Task<> updateCover(ProjectCover cover);
    QCoro::Task<> importCustomCover();

    // The recording hand-off (main thread).
    // Brings back windows still hidden, shows the record panel and marks the bar visible.
    void presentRecordingBar();
    // The session the record bar drives, made on first use and kept.
    RecordingSession& ensureRecordingSession();
    RecordingSession* recordingSession() const { return m_recordingSession.get(); }
    // Once a recording runs: takes down the pickers and overlays, puts the application's
    // windows away unless it is recorded itself, and arms the stop shortcut.
    void hideAppForActiveRecording();
    // Hides the record bar, disarms the shortcut and brings the windows back.
    void dismissRecordingBar();
    // Brings back the windows put away for the recording, and to the front.
    void restoreMainWindowsAfterRecording();
    // Stops a recording that runs or finishes, and opens what it yields.
    void stopActiveRecording();
    // Makes the finished recording the open project (with the editor defaults), saves it
    // and lists it.
    QCoro::Task<> openRecordingResult(RecordingResult result);
    // Brings the application's own windows forward: those shown or minimised, never tool
    // windows or the record panel.
    void focusMainWindow();
    const QList<std::uint64_t>& windowsHiddenForRecording() const { return m_windowsHiddenForRecording; }

    // Brings the open project's media catalogue into line with its package; an edit made
    // during the scan stays, and files found meanwhile are still added.
    QCoro::Task<> reconcileProjectMediaFromDisk();
    // The package whose media folders are watched.
    const std::optional<QString>& packageWatchURL() const { return m_packageWatchURL; }
    // The paths imports and extractions are writing: the reconcile registers none of them.
    const std::shared_ptr<PackagePathClaims>& mediaPathClaims() const { return m_mediaPathClaims; }

    // The user's editor defaults written into a freshly recorded project.
    void applyEditorDefaults(VelotrineProject& project) const;
    // A mesh background picked from a project's identity; none without presets.
    static std::optional<CanvasGradientPreset> defaultRecordingMesh(
        const QUuid& id, const QList<CanvasGradientPreset>& presets);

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
    // After every applied edit, undo, redo, a live edit's steps and a cleared cache: only the
    // state itself says the preview must draw again.
    void advancePreviewRevision();

    // The values a live edit changes, as they were before its first step.
    struct LiveEdit {
        LiveEditKey key;
        bool stepped = false;
        std::optional<TimelineClip> clip;
        std::optional<QList<ModifyClipCommand::MemberPose>> members; // a group's descendants
        qsizetype clipIndex = -1; // where the clip was last found
        std::optional<CanvasSettings> canvas;
        std::optional<CursorEnhancement> cursor;
        std::optional<KeyDisplaySettings> keyDisplay;
        std::optional<WebcamLayout> webcam;
        std::optional<InteractionSoundSettings> sounds;
        std::optional<ExportSettings> exportSettings;
        QList<ZoomBlock> zooms; // in the order of the key's ids, those that exist
        // webcamLayout(true): the camera clips at the layout's pose, which follow it.
        QList<std::pair<QUuid, LayerTransform>> cameraPoses;
    };

    // The running edit of `key`, begun when none is; false when the step is to be dropped.
    bool enterLiveEdit(const LiveEditKey& key);
    // Finishes a running live edit because something else is about to change the project.
    void interruptLiveEdit();
    bool settleLiveEdit();
    bool recordLiveClip(const LiveEdit& edit);
    bool recordLiveSettings(const LiveEdit& edit);
    qsizetype liveClipIndex(const QUuid& id);
    void showLiveStep();

    // The one setter of the observed properties: stores silently when equal.
    template <typename T> void assign(T& field, T value, void (AppState::*changed)());

    void setProjects(QList<ProjectSummary> projects);
    void setLibraryLoadFailures(QList<LibraryLoadFailure> failures);
    void setCurrentPackageURL(std::optional<QString> path);
    void setCurrentProject(std::optional<VelotrineProject> project);

    void startUp();
    // Installs a project that was just created or opened, after the previous one is saved.
    void installOpenedProject(const QString& packageURL, VelotrineProject project);
    void closeOpenProject();
    // Stops the autosave and writes the open project, again while edits arrived during
    // the write, so switching projects never drops the last ones. False when a write failed
    // (the alert says so): the caller keeps the project open instead of replacing it.
    QCoro::Task<bool> flushOpenProject();
    // Tells the user that the open project could not be written to `folder`, and why.
    void reportSaveFailure(const QString& folder, const QString& reason);
    void setSaveFailurePackage(std::optional<QString> folder);
    // The save itself: true when it wrote (or had nothing to write), false on a failure.
    QCoro::Task<bool> writeOpenProject();
    // One listing of the projects folder into the library.
    QCoro::Task<> listLibrary();
    void refreshLibraryCoversOnly();
    void touchOpenProjectLibraryRow(const QString& packageURL, const VelotrineProject& project);
    bool packageHasCover(const QString& packageURL) const;
    void startCoverJob(const QString& packageURL, const VelotrineProject& project);
    // Remakes the cover image after a cover change and saves, while the package is open.
    QCoro::Task<> remakeCover(QString packageURL, std::uint64_t generation, VelotrineProject project);
    bool isOpen(const QString& packageURL, std::uint64_t generation) const;
    // Once per opening: media reconciled, edit proxies, the cover, the first smart zooms.
    QCoro::Task<> runPostOpenAutomation();
    void startBackgroundProxies(
        const QString& package, std::uint64_t generation, const QStringList& videos, int maxEdge);
    QCoro::Task<> generateFirstSmartZooms(QString package, std::uint64_t generation);
    void hideMainWindowsForRecording();
    void raiseRecordPanel();
    void abutEveryLane(VelotrineProject& project, bool autoStackGapsOnly, bool overlapsOnly, double epsilonSeconds);
    void syncPackageMediaWatcher();

    Services m_services;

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
    // Packages whose cover could not be made, with the modification date of the project it
    // was tried for: a refresh tries again only once the project changed.
    QHash<QString, QDateTime> m_coverFailures;

    CommandStack m_commandStack;
    std::unique_ptr<RecordingSettingsStore> m_recordingSettings;
    std::unique_ptr<EditorSettingsStore> m_editorSettings;
    std::unique_ptr<ElevenLabsSettingsStore> m_elevenLabsSettings;
    std::unique_ptr<AISettingsStore> m_aiSettings;
    std::unique_ptr<PerformanceMonitor> m_performance;

    std::optional<LiveEdit> m_liveEdit;
    std::optional<LiveEditKey> m_interruptedLiveEdit;
    bool m_autosaveDeferred = false; // the autosave came due during a live edit
    bool m_flushingPendingEdits = false;
    std::optional<QString> m_packageWatchURL;

    std::unique_ptr<RecordingSession> m_recordingSession;
    QList<std::uint64_t> m_windowsHiddenForRecording; // window ids, each once

    QTimer m_autosaveTimer;
    QTimer m_noticeTimer;
    std::uint64_t m_openProjectGeneration = 0;
    std::uint64_t m_openRequest = 0; // the latest create or open asked for
    bool m_isListingLibrary = false;
    // Requests waiting for the next listing; fulfilled when it ends.
    QList<std::shared_ptr<QPromise<void>>> m_libraryRefreshWaiters;
};

} // namespace velotrine
