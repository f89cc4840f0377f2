#pragma once

#include "App/EditorCommandBridge.h"
#include "Features/Editor/Actions/EditorActionCatalog.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;

namespace velotrine {

// The editor's action table as the QActions of one workspace window: one per entry, made
// once with the entry's title, keys (live while the window is in front) and tooltip. What
// reads the table in that window (the menus, the key bindings) adds these actions, so no
// second copy of a title or a key exists. Triggering one runs the entry's bridge member on
// the record of the editor in front, read at that moment (none, or an entry without a menu
// item: nothing happens, the editor view takes its keys); `refresh`
// enables each by its gate over that record. Main thread.
class EditorWindowActions : public QObject {
    Q_OBJECT

public:
    // The record of the editor in front of this window, if any.
    using RecordSource = std::function<std::optional<EditorCommandBridge>()>;

    explicit EditorWindowActions(RecordSource source, QObject* parent = nullptr);

    // The action of the entry; owned by this object.
    QAction* action(EditorActionID id) const { return m_actions.at(int(id)); }
    const QList<QAction*>& all() const { return m_actions; }

    // Enables each action by its gate over the record; without one, every action is enabled
    // (and does nothing).
    void refresh(const std::optional<EditorCommandBridge>& record);

    // A title as a menu shows it: "&" would mark a mnemonic.
    static QString menuText(const QString& title);

private:
    RecordSource m_source;
    QList<QAction*> m_actions; // in the order of EditorActionID
};

} // namespace velotrine
