#pragma once

#include "App/EditorCommandBridge.h"
#include "Core/UI/AppearanceMode.h"
#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Editor/Actions/EditorWindowActions.h"

#include <QMenuBar>

#include <functional>

class QAction;

namespace velotrine {

class AppState;
class EditorCommandHub;

// The menu bar of one workspace window: File, Edit, Recording, Playback, Timeline and Help.
// Every shortcut works while the window is in front (Qt::WindowShortcut). Items that reach
// the editor read the hub's record when they are chosen and do nothing without one; their
// enabling and the two titles chosen by flags follow the record, the undo history and the
// include-in-recording setting as they change. Main thread.
class WorkspaceMenuBar : public QMenuBar {
    Q_OBJECT

public:
    // What the items call outside the application state; an empty one does nothing.
    struct Services {
        std::function<void()> checkForUpdates;
        std::function<void()> openSettings;
        std::function<void(AppearanceMode)> showSetupPanel;
        std::function<void()> openGuide;
        std::function<void()> about;
        std::function<void()> quit;
    };

    WorkspaceMenuBar(AppState& state, EditorCommandHub& hub, Services services, QWidget* parent = nullptr);

    // The item with the given title as shown (without the "&&" escape), or null.
    QAction* item(const QString& title) const;
    // The window's actions of the editor's table, which the menus show.
    EditorWindowActions& editorActions() const { return *m_editorActions; }

private:
    // An action id, or none for a separator.
    using EditorItem = std::optional<EditorActionID>;
    void addEditorItems(QMenu* menu, const QList<EditorItem>& items);
    // The window's action of one entry of the editor's table.
    QAction* addEditorAction(QMenu* menu, EditorActionID id);
    void refresh();

    AppState& m_state;
    EditorCommandHub& m_hub;
    Services m_services;
    EditorWindowActions* m_editorActions; // child
    QAction* m_playItem = nullptr;
    QAction* m_voiceoverItem = nullptr;
    QAction* m_undoItem = nullptr;
    QAction* m_redoItem = nullptr;
    QAction* m_includeItem = nullptr;
};

} // namespace velotrine
