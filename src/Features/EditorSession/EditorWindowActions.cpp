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

QAction* EditorWindowActions::plug(QMenu& menu, EditorActionID id, std::function<void()> prepare, ContextRun timing)
{
    QAction* item = action(id);
    menu.addAction(item);
    item->setEnabled(true);
    m_contextItems.insert(int(id), { &menu, std::move(prepare), timing });
    // The menu's items go back to the window's own rules once the menu has gone.
    connect(&menu, &QObject::destroyed, this, [this, id, menu = &menu] {
        const auto context = m_contextItems.constFind(int(id));
        if (context != m_contextItems.cend() && (!context->menu || context->menu == menu))
            m_contextItems.erase(context);
        refresh();
    });
    return item;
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
        // An item of an open context menu stays enabled until the menu goes.
        const auto context = m_contextItems.constFind(int(entry.id));
        const bool inContext = context != m_contextItems.cend() && context->menu;
        action(entry.id)->setEnabled(inContext || open(entry.gate));
        if (!entry.activeTitle.isEmpty()) {
            const bool active = m_executor && m_executor->isActive(entry.id);
            action(entry.id)->setText(menuText(active ? entry.activeTitle : entry.title));
        }
    }
}

QString EditorWindowActions::menuText(const QString& title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace velotrine

#include "moc_EditorWindowActions.cpp"
