#pragma once

#include "Features/Editor/Shell/EditorKeyRouter.h"
#include "Features/Editor/Shell/EditorLifecycle.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/Editor/Shell/EditorSheetRoutes.h"
#include "Features/Editor/Shell/EditorTimelineInputs.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorState.h"

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace velotrine {

class AppState;
class AudioCaptureSource;
class EditorVerbs;
class MediaBinController;
class TranscriptionRun;
class TranscriptionServices;
class TimelinePanelActions;
class UserDefaults;
class VoiceoverRecorder;

// The editor's one owner of its state (EditorState) for one showing of the editor, with its
// collaborators: the lifecycle (appear, project change, disappear, going to the background,
// the window's menus), the keys (EditorKeyRouter), the sheets (EditorSheetRoutes) and the
// verbs (EditorVerbs). It runs the toolbar's actions, the timeline's inputs and the zoom save.
// Every verb of the action table runs its entry; every edit goes out through the collaborators
// or as a command through AppState::perform; the view only assembles widgets over it.
//
// Observation: `stateChanged` after any change but the playhead's, which alone signals
// `playheadChanged` (it moves every frame and feeds nothing the panel inputs or the actions'
// gates read). `timelineInputsChanged` only when the panel's inputs really changed; they are
// rebuilt on a new project revision, compound stack, history, clipboard, recorder or export
// sheet state, never on a playhead tick. Main thread.
class EditorController : public QObject {
    Q_OBJECT

public:
    struct Services {
        // None gives the running program's.
        std::unique_ptr<EditorPlaybackHooks> playbackHooks;
        // The preferences holding the shape tool's kind; none reads the standard ones.
        UserDefaults* defaults = nullptr;
        // A task started now runs later (the drops); none runs it on the next turn.
        std::function<void(std::function<void()>)> post;
        // Asks for the microphone before a narration take; none asks the system's permissions.
        std::function<bool()> ensureMicrophone;
        // Opens the narration takes' input; none opens the default microphone.
        std::function<std::unique_ptr<AudioCaptureSource>()> openMicrophone;
        // The waiting steps of the captions panel's transcriptions; none: this computer's.
        std::shared_ptr<TranscriptionServices> transcription;
    };

    EditorController(AppState& app, Services services, QObject* parent = nullptr);
    ~EditorController() override;

    AppState& app() const { return m_app; }
    // The collaborators that do the verbs, made with this controller.
    EditorVerbs& verbs() const { return *m_verbs; }
    EditorPlaybackHooks& playbackHooks() const { return *m_hooks; }
    // This editor window's clock and playback hub, for its panels and canvases.
    EditorSession& session() const { return *m_session; }
    VoiceoverRecorder& voiceoverRecorder() const { return *m_voiceover; }
    const EditorState& state() const { return m_session->state(); }
    // The keys, the sheets and the showing of the editor.
    EditorKeyRouter& keys() const { return *m_keys; }
    EditorSheetRoutes& sheets() const { return *m_sheets; }
    EditorLifecycle& lifecycle() const { return *m_lifecycle; }
    // The media bin's cache, browse result and actions, for the editor's lifetime.
    MediaBinController& mediaBin() const { return *m_mediaBin; }
    // The captions panel's transcriptions, which outlive the panel.
    TranscriptionRun& transcriptionRun() const { return *m_transcriptionRun; }

    // Applies a change to the state and tells the observers.
    void mutate(const std::function<void(EditorState&)>& change);
    void setPlayhead(double seconds);
    // The timeline's scale; a change saves into the project 0.6 s after the last one.
    void setTimelineZoom(double pointsPerSecond);

    // True when the microphone may record (asking the user when not yet decided).
    bool ensureMicrophoneOptional() { return m_ensureMicrophone(); }

    // Runs `task` on a later turn (the shell's tasks: drops, the backfill).
    void post(std::function<void()> task) { m_post(std::move(task)); }

    // The imports and extractions under way: isImportingMedia holds while one runs, so the
    // first to end does not clear it while another still works.
    void beginMediaTask();
    void endMediaTask();

    // Empties every timeline selection (clips, zooms, bookmarks, key events, the transition,
    // the key display and keyframes); tools, playhead and rooms stay.
    void clearTimelineSelection();
    // Runs the entry of the action table as `trigger` asks (the hot keys, the key table, a
    // panel's request); true when the entry used it.
    bool runAction(EditorActionID id, EditorActionTrigger trigger = {});

    // Toolbar.
    // Saves, then shows the library; stays when the save failed (the alert tells why).
    QCoro::Task<> leaveForLibrary();
    void toggleLeftPanel();
    void toggleRightPanel();
    bool showsSmartZoom() const;
    void regenerateSmartZoom();

    // Attaches a new top-level clip to the group open for editing, then selectOnlyClip.
    void selectNewlyCreatedClip(const QUuid& clipID);
    // Makes the clip the only selected and the focused clip; clears the other selections.
    void selectOnlyClip(const QUuid& clipID);

    // The shape kind the toolbar's shape button adds next, kept in the preferences.
    void rememberShapeKind(const QString& raw);

    // Ends every kind of text editing and gives the focus back to the editor.
    void endCanvasTextEditing();
    // The pointer entered (true) or left a rotate handle, or a drag begun on one ended
    // (false): the select tool lends itself to rotate meanwhile; a tool the user chose stays.
    void handleRotateHandleHover(bool hovering);
    // Inspector sections open again (a new subject).
    void resetInspectorSections();
    // Snapping on or off (the timeline's magnet): turning it on snaps a parked playhead.
    void setSnapEnabled(bool enabled);

    // Timeline zoom.
    void restoreTimelineZoom();
    void persistTimelineZoom(double pointsPerSecond);

    // The timeline panel's inputs, and the editor's answers to its events.
    const EditorTimelineInputs& timelineInputs() const { return m_inputs; }
    TimelinePanelActions& timelineActions() const { return *m_timelineActions; }
    // Enables and titles the window's actions from the state now (otherwise at most once per
    // turn of the event loop after a change).
    void refreshActions();

    static constexpr int kZoomSaveDelayMs = 600;
    static constexpr double kMinimumZoom = 0.5;
    static constexpr double kMaximumZoom = 200;
    static constexpr double kDefaultZoom = 60;
    static constexpr const char* kLastShapeKindKey = "velotrine.editor.lastShapeKind";

signals:
    void stateChanged();
    void playheadChanged();
    void timelineInputsChanged();
    // The key or hot key wants the editor surface focused.
    void focusRequested();

private:
    void projectChanged();
    void rebuildDisplayProject();
    void refreshInputs();
    void sessionStateChanged();
    void afterStateChange();
    void scheduleActionsRefresh();
    void saveZoomIfSettled(double pointsPerSecond);

    AppState& m_app;
    // Before everything it is handed to, so it goes after them.
    std::unique_ptr<EditorSession> m_session;
    // What the state showed at its last change: leaving the full screen and a new compound
    // stack have follow-ups.
    bool m_showedFullscreen = false;
    QList<QUuid> m_shownStack;
    std::unique_ptr<EditorVerbs> m_verbs;
    std::unique_ptr<EditorPlaybackHooks> m_hooks;
    std::unique_ptr<VoiceoverRecorder> m_voiceover;
    std::function<void(std::function<void()>)> m_post;
    std::function<bool()> m_ensureMicrophone;
    UserDefaults* m_defaults = nullptr;
    int m_mediaTasks = 0;
    std::unique_ptr<EditorKeyRouter> m_keys;
    std::unique_ptr<EditorSheetRoutes> m_sheets;
    std::unique_ptr<EditorLifecycle> m_lifecycle;

    std::unique_ptr<TimelinePanelActions> m_timelineActions;
    MediaBinController* m_mediaBin = nullptr; // child
    std::unique_ptr<TranscriptionRun> m_transcriptionRun;
    EditorTimelineInputs m_inputs;
    std::shared_ptr<const VelotrineProject> m_displayProject;
    std::shared_ptr<const QList<TimelineClip>> m_sourceClips;
    std::uint64_t m_projectRevision = 0;

    QTimer m_zoomSave;
    double m_pendingZoom = 0;
    bool m_refreshScheduled = false;
};

} // namespace velotrine
