#include "Features/EditorSession/EditorWindowActions.h"

#include "Features/EditorSession/EditorActionExecutor.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include <array>
#include <optional>

namespace velotrine {

EditorWindowActions::EditorWindowActions(QObject* parent)
    : QObject(parent)
{
    makeActions();
}

EditorWindowActions::EditorWindowActions(Runner runner, QObject* parent)
    : QObject(parent)
    , m_runner(std::move(runner))
{
    makeActions();
}

EditorWindowActions::~EditorWindowActions() = default;

void EditorWindowActions::install(std::unique_ptr<EditorActionExecutor> executor)
{
    Q_ASSERT(!m_executor);
    m_executor = std::move(executor);
}

void EditorWindowActions::makeActions()
{
    setObjectName(QStringLiteral("editorWindowActions"));
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        auto* action = new QAction(menuText(entry.title), this);
        action->setObjectName(entry.title);
        action->setShortcuts(EditorActionCatalog::menuShortcuts(entry));
        action->setShortcutContext(Qt::WindowShortcut);
        if (!entry.help.isEmpty())
            action->setToolTip(entry.help);
        connect(action, &QAction::triggered, this, [this, id = entry.id] { runFromAction(id); });
        m_actions.append(action);
    }
}

bool EditorWindowActions::run(EditorActionID id, EditorActionTrigger trigger)
{
    if (m_executor)
        m_executor->run(id, trigger);
    else if (m_runner)
        m_runner(id, trigger);
    else
        return false;
    emit entryRan(id, trigger.source);
    return trigger.used;
}

void EditorWindowActions::runFromAction(EditorActionID id)
{
    const auto context = m_contextItems.constFind(int(id));
    if (context == m_contextItems.cend() || !context->menu) {
        run(id, {});
        return;
    }
    const ContextItem item = *context;
    if (item.prepare)
        item.prepare();
    if (item.timing == ContextRun::now)
        run(id, {});
    else
        QMetaObject::invokeMethod(
            this, [this, id] { run(id, {}); }, Qt::QueuedConnection);
}

QAction* EditorWindowActions::plug(
    QMenu& menu, EditorActionID id, EditorActionMenu where, std::function<void()> prepare, ContextRun timing)
{
    QAction* item = action(id);
    menu.addAction(item);
    item->setEnabled(true);
    m_contextItems.insert(int(id), { &menu, std::move(prepare), timing });
    m_wordedIn.insert(int(id), where);
    word(id);
    // The menu's items go back to the window's own rules and words once the menu has gone.
    connect(&menu, &QObject::destroyed, this, [this, id, menu = &menu] {
        const auto context = m_contextItems.constFind(int(id));
        if (context != m_contextItems.cend() && (!context->menu || context->menu == menu)) {
            m_contextItems.erase(context);
            m_wordedIn.remove(int(id));
            word(id);
        }
        refresh();
    });
    return item;
}

QAction* EditorWindowActions::addToMenu(
    QMenu& menu, EditorActionID id, EditorActionMenu where, PullDownEnabling enabling)
{
    QAction* item = action(id);
    menu.addAction(item);
    connect(&menu, &QMenu::aboutToShow, this, [this, id, where, enabling, menu = &menu] {
        m_wordedIn.insert(int(id), where);
        word(id);
        if (enabling == PullDownEnabling::always) {
            m_shownEnabled.insert(int(id), menu);
            action(id)->setEnabled(true);
        }
    });
    connect(&menu, &QMenu::aboutToHide, this, [this, id, where, enabling, menu = &menu] {
        if (enabling == PullDownEnabling::always) {
            // A chosen item is triggered after its menu hides: its gate comes back a turn later.
            QMetaObject::invokeMethod(
                this,
                [this, id, menu = QPointer<QMenu>(menu)] {
                    if (menu && menu->isVisible())
                        return;
                    m_shownEnabled.remove(int(id));
                    refresh();
                },
                Qt::QueuedConnection);
        }
        if (m_wordedIn.value(int(id), EditorActionMenu::main) != where)
            return;
        m_wordedIn.remove(int(id));
        word(id);
    });
    return item;
}

void EditorWindowActions::word(EditorActionID id)
{
    const EditorActionEntry& entry = EditorActionCatalog::entry(id);
    QAction* item = action(id);
    if (const auto worded = m_wordedIn.constFind(int(id)); worded != m_wordedIn.cend()) {
        item->setText(menuText(EditorActionCatalog::title(entry, *worded)));
        item->setToolTip(EditorActionCatalog::help(entry, *worded));
        return;
    }
    const bool active = !entry.activeTitle.isEmpty() && m_executor && m_executor->isActive(id);
    item->setText(menuText(active ? entry.activeTitle : entry.title));
    item->setToolTip(entry.help);
}

void EditorWindowActions::drive(QAbstractButton& button, EditorActionID id, std::function<bool()> alsoEnabled)
{
    QAction* item = action(id);
    connect(&button, &QAbstractButton::clicked, item, [item] { item->trigger(); });
    const auto follow
        = [this, button = &button, id, rule = std::move(alsoEnabled)] { followEnabled(*button, id, !rule || rule()); };
    connect(item, &QAction::changed, &button, follow);
    follow();
}

void EditorWindowActions::followEnabled(QAbstractButton& button, EditorActionID id, bool alsoEnabled) const
{
    button.setEnabled(action(id)->isEnabled() && alsoEnabled);
}

void EditorWindowActions::refresh()
{
    // Each gate is read once per refresh: several entries share one, and some read the selection.
    constexpr int kGates = int(EditorActionGate::flippable) + 1;
    std::array<std::optional<bool>, kGates> gates;
    const auto open = [&](EditorActionGate gate) {
        std::optional<bool>& known = gates[std::size_t(gate)];
        if (!known)
            known = !m_executor || m_executor->isOpen(gate);
        return *known;
    };
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        // An item of an open context menu stays enabled until the menu goes, and one of a
        // pull-down that enables it always while that shows.
        const auto context = m_contextItems.constFind(int(entry.id));
        const bool inContext = context != m_contextItems.cend() && context->menu;
        const bool shownEnabled = !m_shownEnabled.value(int(entry.id)).isNull();
        action(entry.id)->setEnabled(inContext || shownEnabled || open(entry.gate));
        if (!entry.activeTitle.isEmpty())
            word(entry.id);
    }
}

QString EditorWindowActions::menuText(const QString& title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace velotrine

#include "moc_EditorWindowActions.cpp"
