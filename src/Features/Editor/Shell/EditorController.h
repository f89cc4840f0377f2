#pragma once

#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Editor/Shell/EditorActions.h"
#include "Features/Editor/Shell/EditorKeyTable.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/Editor/Shell/EditorSession.h"
#include "Features/Editor/Shell/EditorState.h"
#include "Features/Editor/Shell/EditorTimelineInputs.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace velotrine {

class AppState;
class AudioCaptureSource;
class MediaBinController;
class TranscriptionRun;
class TranscriptionServices;
class TimelinePanelActions;
class UserDefaults;
class VoiceoverRecorder;

// The editor's one owner of its state (EditorState) for one showing of the editor: it runs
// the lifecycle (appear, project change, disappear, going to the background), the key table
// and hot keys, the toolbar's actions, the timeline's callbacks and the zoom save, and
// publishes its session to the window's menus. Every verb of the action table runs its entry;
// every edit goes out through the EditorActions or as a command through AppState::perform;
// the view only assembles widgets over it.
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
        // Made with the controller they act through; none gives the real ones.
        std::function<std::unique_ptr<EditorActions>(EditorController&)> makeActions;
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
    EditorActions& actions() const { return *m_actions; }
    EditorPlaybackHooks& playbackHooks() const { return *m_hooks; }
    // This editor window's clock and playback hub, for its panels and canvases.
    EditorSession& session() const { return *m_session; }
    VoiceoverRecorder& voiceoverRecorder() const { return *m_voiceover; }
    const EditorState& state() const { return m_session->state(); }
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

    // The workspace window the menus see this editor in.
    void setWindow(QWidget* window);

    // Lifecycle.
    void appear();
    void disappear();
    void applicationStateChanged(Qt::ApplicationState state);

    // The typing gate: false while a text field has the focus or a text flag is set.
    bool editorShortcutsActive() const;
    // An editable line, text or plain-text edit.
    static bool isEditableText(const QWidget* widget);
    // The key table; true when the key was used.
    bool handleKey(const EditorKeyPress& press);
    // True when the editor takes the key before the menus: the typing gate lets it through,
    // the key table has a meaning for it, and the menu binds no other action to the chord.
    bool claimsKey(const EditorKeyPress& press) const;
    // The view's own handler of a key press: the key table, except the chords the hot keys
    // deliver, which ran before the view saw them; true when the key was used.
    bool handleViewKey(const EditorKeyPress& press);
    // Escape's chain: the first mode step of handleEscapeShortcut, else leaving the pen with
    // its unfinished points; true when one applied.
    bool stepOutOfModes();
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
    // Pauses, then raises the export sheet (the toolbar's Export and the menu's).
    void openExport();

    // Sheets.
    void commitExportSettings(const ExportSettings& settings);
    // Attaches a new top-level clip to the group open for editing, then selectOnlyClip.
    void selectNewlyCreatedClip(const QUuid& clipID);
    // Makes the clip the only selected and the focused clip; clears the other selections.
    void selectOnlyClip(const QUuid& clipID);
    void placedVoiceover(const QUuid& clipID);
    void pasteFromSheet();
    void saveMarkerRename();
    // Shows the preview alone on a full screen (showFullscreenPreview is set first; the
    // preview's closing clears it, and clearing it closes the preview).
    void presentFullscreenPreview();
    void openCropEditor();
    void openLayerCrop(const TimelineClip& clip);
    void applyLayerCrop(const TimelineClip& edited);
    void applyRecordingCrop(const QRectF& rect, double cropPixelAspect);
    // Canvas width over max(height, 1).
    double canvasAspect() const;
    // The open project's media item the clip plays, if any: by id, else by the trimmed
    // label against the file name in any case.
    std::optional<MediaReference> resolveMedia(const TimelineClip& clip) const;
    // The clip and media a layer route shows, when both exist and the package admits the
    // media's path.
    std::optional<std::pair<TimelineClip, MediaReference>> layerCropSubject(const QUuid& clipID) const;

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
    void syncAnimationPanelForProject();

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
    void projectIdentityChanged();
    void rebuildDisplayProject();
    void refreshInputs();
    void sessionStateChanged();
    void afterStateChange();
    void scheduleActionsRefresh();
    void saveZoomIfSettled(double pointsPerSecond);
    EditorKeyContext keyContext() const;
    void startBackfill();

    AppState& m_app;
    // Before everything it is handed to, so it goes after them.
    std::unique_ptr<EditorSession> m_session;
    // What the state showed at its last change: leaving the full screen and a new compound
    // stack have follow-ups.
    bool m_showedFullscreen = false;
    QList<QUuid> m_shownStack;
    std::unique_ptr<EditorActions> m_actions;
    std::unique_ptr<EditorPlaybackHooks> m_hooks;
    std::unique_ptr<VoiceoverRecorder> m_voiceover;
    std::function<void(std::function<void()>)> m_post;
    std::function<bool()> m_ensureMicrophone;
    UserDefaults* m_defaults = nullptr;
    QPointer<QWidget> m_window;
    int m_mediaTasks = 0;

    std::unique_ptr<TimelinePanelActions> m_timelineActions;
    MediaBinController* m_mediaBin = nullptr; // child
    std::unique_ptr<TranscriptionRun> m_transcriptionRun;
    EditorTimelineInputs m_inputs;
    std::shared_ptr<const VelotrineProject> m_displayProject;
    std::shared_ptr<const QList<TimelineClip>> m_sourceClips;
    std::uint64_t m_projectRevision = 0;
    std::optional<QUuid> m_projectID;
    bool m_hadProject = false;

    QTimer m_zoomSave;
    double m_pendingZoom = 0;
    bool m_refreshScheduled = false;
};

} // namespace velotrine
