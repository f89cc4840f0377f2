#pragma once

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/CanvasEditorBridge.h"
#include "Features/Editor/Shell/EditorState.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velotrine {

class EditorController;
class EditorWindowActions;

// What the parts of one editor window share: the editor state, the playhead clock and the
// playback hub over it, the typing gate, the canvas bridge and the window's actions of the
// editor's table. The window's controller owns one and hands it to its actions, its timeline
// panel, its preview column and its sheets, so a second editor window drives its own preview
// and canvas, runs its own verbs and never replaces this one's play and pause, and every
// canvas of one window (the stage, a full-screen preview) reads the one clock, the one bridge
// and the one state. Made and used on the main thread; it outlives everything it is handed to.
class EditorSession final : public QObject {
    Q_OBJECT

public:
    // The actions run on `editor`, which outlives the session's use, and the state is the
    // editor's; none: the actions do nothing and the session keeps a state of its own.
    EditorSession();
    explicit EditorSession(EditorController& editor);
    ~EditorSession() override;

    PlayheadClock& clock() { return m_clock; }
    PlaybackEngine& engine() { return m_engine; }
    EditorTypingSession& typing() { return m_typing; }
    CanvasEditorBridge& canvasBridge() { return m_bridge; }
    // One QAction per entry of the editor's table, which this window's menus, toolbars and
    // context menus add.
    EditorWindowActions& actions() const { return *m_actions; }
    // The editor the actions run on: its state, its playhead and its signals. None for a
    // session made without an editor.
    EditorController* editor() const { return m_editor; }

    const EditorState& state() const;
    // Applies a change to the state (through the editor's own change, with its reactions)
    // and signals stateChanged.
    void mutate(const std::function<void(EditorState&)>& change);
    // Signals playheadChanged alone, and only when the playhead moved.
    void setPlayhead(double seconds);

    // The selection the canvas shows.
    const QSet<QUuid>& selectedClipIDs() const { return state().selectedClipIDs; }
    const QSet<QUuid>& selectedKeyframeIDs() const { return state().selectedKeyframeIDs; }
    bool isKeyDisplaySelected() const { return state().keyDisplaySelected; }

signals:
    // After any change of the state but the playhead's alone.
    void stateChanged();
    void playheadChanged();

private:
    PlayheadClock m_clock;
    PlaybackEngine m_engine; // over m_clock
    EditorTypingSession m_typing;
    CanvasEditorBridge m_bridge; // over m_typing
    std::unique_ptr<EditorWindowActions> m_actions;
    EditorController* m_editor = nullptr; // outlives the session's use
    EditorState m_ownState; // only without an editor
};

} // namespace velotrine
