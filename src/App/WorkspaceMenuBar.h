#pragma once

#include "App/ApplicationActionCatalog.h"
#include "Core/UI/AppearanceMode.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include <QMenuBar>

#include <QPointer>

#include <functional>

class QAction;

namespace velotrine {

class AppState;
class EditorCommandHub;
class EditorSession;

// The menu bar of one workspace window: File, Edit, Recording, Playback, Timeline and Help.
// Every shortcut works while the window is in front (Qt::WindowShortcut). The editor's items
// are the QActions of the editor session the hub says this window shows, plugged in and out as
// it changes (their titles, keys, enabling and runs are the session's); with no editor, actions
// of the same table stand in, enabled and doing nothing. The application's items take their
// titles and keys from the application's table; undo, redo and the include-in-recording item
// follow the history and the setting as they change. Main thread.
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
    // The actions of the editor's table the menus show now: the shown session's, else the
    // stand-ins.
    EditorWindowActions& editorActions() const;

private:
    // An action id, or none for a separator.
    using EditorItem = std::optional<EditorActionID>;
    void addEditorItems(QMenu* menu, const QList<EditorItem>& items);
    // The place of one entry of the editor's table in a menu.
    void addEditorAction(QMenu* menu, EditorActionID id);
    template <typename Slot> QAction* addApplicationItem(QMenu* menu, ApplicationActionID id, Slot slot);
    // Swaps in the actions of the session the hub says this window shows.
    void plugWindowActions();
    void refresh();

    struct EditorSlot {
        QMenu* menu;
        EditorActionID id;
    };

    AppState& m_state;
    EditorCommandHub& m_hub;
    Services m_services;
    EditorWindowActions* m_standIns; // child; in the menus while no session's actions are
    QList<EditorSlot> m_editorSlots;
    const EditorSession* m_plugged = nullptr;
    QPointer<EditorWindowActions> m_pluggedActions;
    QAction* m_undoItem = nullptr;
    QAction* m_redoItem = nullptr;
    QAction* m_includeItem = nullptr;
};

} // namespace velotrine
