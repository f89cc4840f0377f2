#pragma once

#include "Features/Editor/Actions/EditorActionCatalog.h"

#include <QObject>

class QAction;

namespace velotrine {

class EditorController;

// The editor's action table as the QActions of one editor window: one per entry, made once with
// the entry's title, keys (live while the window is in front) and tooltip. The menus, the
// toolbars and the context menus of that window add these actions, so no second copy of a
// title, a key or an enabling rule exists. Triggering one runs the entry on the window's editor;
// `refresh` enables each by its gate over that editor and titles Play/Pause and the voiceover
// item by its state. Made without an editor (a window showing none), every action is enabled
// and does nothing. Main thread.
class EditorWindowActions : public QObject {
    Q_OBJECT

public:
    explicit EditorWindowActions(EditorController* editor, QObject* parent = nullptr);

    // The action of the entry; owned by this object.
    QAction* action(EditorActionID id) const { return m_actions.at(int(id)); }
    const QList<QAction*>& all() const { return m_actions; }

    // Runs the entry on the editor as `trigger` asks, whatever its action's enabling (a key or a
    // panel's request has its own rules); true when the entry used it.
    bool run(EditorActionID id, EditorActionTrigger trigger) const;

    // Enables and titles each action from the editor as it stands now.
    void refresh();

    // A title as a menu shows it: "&" would mark a mnemonic.
    static QString menuText(const QString& title);

private:
    EditorController* m_editor; // outlives this object; null: no editor
    QList<QAction*> m_actions; // in the order of EditorActionID
};

} // namespace velotrine
