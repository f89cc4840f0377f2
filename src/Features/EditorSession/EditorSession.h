#pragma once

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorState.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velotrine {

class EditorSettingsStore;
class EditorWindowActions;

// One editor window's model: its state (the selection among it) and what its parts share
// beyond it: the playhead clock and the playback hub over it, the typing gate, the canvas
// bridge and the window's actions of the editor's table. The window's controller owns one and
// hands it to its actions, its timeline panel, its preview column and its sheets, so a second
// editor window drives its own preview and canvas, runs its own verbs and never replaces this
// one's play and pause, and every canvas of one window (the stage, a full-screen preview)
// reads the one clock and the one bridge. Panels read the state here and observe the signals
// instead of keeping copies.
//
// Observation, synchronous: every change through mutate() or changeSelection() signals what it
// changed of `selectionChanged`, `timelineZoomChanged`, `playAreaChanged` and
// `addingZoomChanged`, in that order, then `stateChanged`; the playhead alone signals
// `playheadChanged` (it moves every frame). The controller is connected first, so a panel
// hears a change after the editor's own follow-up (the shown project of a compound).
// Made and used on the main thread; it outlives everything it is handed to.
class EditorSession : public QObject {
    Q_OBJECT

public:
    // `settings` (the program's preferences) outlive the session. Its actions do nothing until an
    // editor installs its verbs into them.
    explicit EditorSession(EditorSettingsStore& settings);
    ~EditorSession() override;
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    const EditorState& state() const { return m_state; }
    const EditorSelection& selection() const { return m_state.selection; }
    // Timeline seconds (inside a compound, the parent timeline's).
    double playhead() const { return m_state.playhead; }

    // Applies a change to the state and tells the observers.
    void mutate(const std::function<void(EditorState&)>& change);
    // mutate() for the selection alone, through its operations.
    void changeSelection(const std::function<void(EditorSelection&)>& change);
    void setPlayhead(double seconds);
    // Points per second, as given (the timeline keeps it within its range).
    void setTimelineZoom(double pointsPerSecond);

    PlayheadClock& clock() { return m_clock; }
    PlaybackEngine& engine() { return m_engine; }
    // The editor's preferences (snapping, ripple, the animation panel), shared by every window.
    EditorSettingsStore& settings() const { return m_settings; }
    EditorTypingSession& typing() { return m_typing; }
    CanvasEditorBridge& canvasBridge() { return m_bridge; }
    // One QAction per entry of the editor's table, which this window's menus, toolbars and
    // context menus add.
    EditorWindowActions& actions() const { return *m_actions; }

    // The selection the canvas shows.
    const QSet<QUuid>& selectedClipIDs() const { return m_state.selection.clipIDs(); }
    const QSet<QUuid>& selectedKeyframeIDs() const { return m_state.selection.keyframeIDs(); }
    bool isKeyDisplaySelected() const { return m_state.selection.keyDisplaySelected(); }

signals:
    void stateChanged();
    void selectionChanged();
    void playheadChanged();
    void timelineZoomChanged();
    // The play area's ends, its drawing on the ruler, or looping.
    void playAreaChanged();
    void addingZoomChanged();
    // The session is being destroyed and everything in it is still there: what reads it and
    // may outlive its owner (a window pending deletion) goes now.
    void ending();

private:
    EditorState m_state;
    EditorSettingsStore& m_settings; // outlives the session
    PlayheadClock m_clock;
    PlaybackEngine m_engine; // over m_clock
    EditorTypingSession m_typing;
    CanvasEditorBridge m_bridge; // over m_typing
    std::unique_ptr<EditorWindowActions> m_actions;
};

} // namespace velotrine
