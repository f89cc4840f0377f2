#pragma once

#include "Features/EditorSession/EditorActionCatalog.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;

namespace velotrine {

class EditorActionExecutor;

// The editor's action table as the QActions of one editor window: one per entry, made once with
// the entry's title, keys (live while the window is in front) and tooltip. The menus, the
// toolbars, the playback bar and the context menus of that window add these actions (or drive
// them from a button), so no second copy of a title, a key or an enabling rule exists.
// Triggering one runs the entry through the executor its editor installed; `refresh` enables
// each by its gate and titles it by whether its verb is under way. Without an executor (a
// window showing no editor, a panel on its own), every action is enabled and runs the runner
// it was given, if any. Main thread.
class EditorWindowActions : public QObject {
    Q_OBJECT

public:
    // Runs an entry where no editor is: a panel made on its own hands its requests on.
    using Runner = std::function<void(EditorActionID, EditorActionTrigger&)>;

    explicit EditorWindowActions(QObject* parent = nullptr);
    explicit EditorWindowActions(Runner runner, QObject* parent = nullptr);
    ~EditorWindowActions() override;

    // The editor's verbs run the entries from now on; they go with this object. Once, before the
    // first refresh.
    void install(std::unique_ptr<EditorActionExecutor> executor);
    bool hasExecutor() const { return m_executor != nullptr; }

    // The action of the entry; owned by this object.
    QAction* action(EditorActionID id) const { return m_actions.at(int(id)); }
    const QList<QAction*>& all() const { return m_actions; }

    // Runs the entry on the editor as `trigger` asks, whatever its action's enabling (a key or a
    // panel's request has its own rules); true when the entry used it.
    bool run(EditorActionID id, EditorActionTrigger trigger);

    // When a context menu's item runs its entry: at once, or one turn of the event loop later,
    // after the menu has closed (a deletion from a menu).
    enum class ContextRun { now, afterMenuCloses };
    // Adds the entry's action to `menu`, a context menu built for one opening. While the menu
    // lives the action is enabled (such a menu shows only what applies to what was clicked), it
    // carries the title and help `where` gives it, and choosing it runs `prepare` first (the
    // selection it acts on), then the entry as `timing` says.
    QAction* plug(QMenu& menu, EditorActionID id, EditorActionMenu where, std::function<void()> prepare = {},
        ContextRun timing = ContextRun::now);
    // Whether a pull-down's item follows its entry's gate, or is enabled whenever the pull-down
    // shows (one that is chosen on purpose, not typed by accident into a text field).
    enum class PullDownEnabling { byGate, always };
    // Adds the entry's action to `menu`, a menu that lives on (a toolbar's pull-down): while the
    // menu shows, the action carries the title and help `where` gives it, and is enabled as
    // `enabling` says.
    QAction* addToMenu(
        QMenu& menu, EditorActionID id, EditorActionMenu where, PullDownEnabling enabling = PullDownEnabling::byGate);

    // The button as a face of the entry's action: a click triggers the action, and the button is
    // enabled while the action is and `alsoEnabled` (the button's own rule, none: always) holds.
    // Call `followEnabled` again when that rule may have changed.
    void drive(QAbstractButton& button, EditorActionID id, std::function<bool()> alsoEnabled = {});
    void followEnabled(QAbstractButton& button, EditorActionID id, bool alsoEnabled) const;

    // Enables and titles each action from the editor as it stands now.
    void refresh();

    // A title as a menu shows it: "&" would mark a mnemonic.
    static QString menuText(const QString& title);

signals:
    // After an entry ran, whoever delivered it (its action, a key, a panel's request).
    void entryRan(velotrine::EditorActionID id, velotrine::EditorActionTrigger::Source source);

private:
    struct ContextItem {
        QPointer<QMenu> menu;
        std::function<void()> prepare;
        ContextRun timing = ContextRun::now;
    };

    void makeActions();
    void runFromAction(EditorActionID id);
    // Titles the action as the menu showing it now words it, else as the main menu does.
    void word(EditorActionID id);

    std::unique_ptr<EditorActionExecutor> m_executor; // null: no editor
    Runner m_runner; // without an editor
    QList<QAction*> m_actions; // in the order of EditorActionID
    QHash<int, ContextItem> m_contextItems; // by entry, while their context menu lives
    QHash<int, EditorActionMenu> m_wordedIn; // by entry, while a menu other than the main one shows it
    QHash<int, QPointer<QMenu>> m_shownEnabled; // by entry, while a pull-down enabling it always shows it
};

} // namespace velotrine
