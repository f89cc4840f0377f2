#include "Features/EditorSession/CanvasPickMenu.h"

#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorActionCatalog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace velotrine {

namespace {

CanvasPickMenu::Presenter& presenter()
{
    static CanvasPickMenu::Presenter run = [](QMenu& menu, QPoint at) { menu.exec(at); };
    return run;
}

bool can(const std::function<bool()>& query) { return query && query(); }

// The key the editor's action table binds to the verb, shown beside the item.
QKeySequence tableKey(EditorActionID id)
{
    const QList<QKeySequence>& keys = EditorActionCatalog::entry(id).shortcuts;
    return keys.isEmpty() ? QKeySequence() : keys.first();
}

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QAction* addItem(QMenu& menu, const QString& title, std::function<void(const QAction&)> action,
    std::optional<QUuid> id = std::nullopt, const QKeySequence& shortcut = {})
{
    QAction* item = menu.addAction(title);
    if (id)
        item->setData(idText(*id));
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WidgetShortcut); // shown, and live only in the menu
    }
    QObject::connect(item, &QAction::triggered, item, [item, action = std::move(action)] { action(*item); });
    return item;
}

// The group and ungroup items, then a separator when either was added.
void addGrouping(QMenu& menu, CanvasEditorBridge& bridge, bool separator)
{
    const CanvasEditorBridge::PickHandlers& pick = bridge.pick();
    const bool group = can(pick.canGroupSelection);
    const bool ungroup = can(pick.canUngroupSelection);
    if (group) {
        const qsizetype count = pick.selectedIDs.size();
        const QString title = count < 3 ? QStringLiteral("Convert to Compound")
                                        : QStringLiteral("Convert %1 Layers to Compound").arg(count);
        addItem(
            menu, title, [&bridge](const QAction&) { CanvasPickMenuTarget::groupSelection(bridge); }, std::nullopt,
            tableKey(EditorActionID::groupSelection));
    }
    if (ungroup)
        addItem(menu, EditorActionCatalog::entry(EditorActionID::ungroupSelection).title,
            [&bridge](const QAction&) { CanvasPickMenuTarget::ungroupSelection(bridge); });
    if (separator && (group || ungroup))
        menu.addSeparator();
}

void addDelete(QMenu& menu, CanvasEditorBridge& bridge)
{
    addItem(menu,
        bridge.pick().selectedIDs.size() < 2 ? QStringLiteral("Delete Layer")
                                             : QStringLiteral("Delete Selected Layers"),
        [&bridge](const QAction&) { CanvasPickMenuTarget::deleteSelection(bridge); });
}

} // namespace

void CanvasPickMenu::setPresenter(Presenter run) { presenter() = std::move(run); }

QString CanvasPickMenu::plainTitle(const QString& title)
{
    QString escaped = title;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

std::unique_ptr<QMenu> CanvasPickMenu::build(
    CanvasEditorBridge& bridge, const QList<CanvasPickCandidate>& candidates, bool selectionOnly)
{
    const CanvasEditorBridge::PickHandlers& pick = bridge.pick();
    auto menu = std::make_unique<QMenu>();
    if (selectionOnly) {
        addGrouping(*menu, bridge, false);
        if (!pick.selectedIDs.isEmpty()) {
            if (!menu->isEmpty())
                menu->addSeparator();
            addDelete(*menu, bridge);
        }
        return menu->isEmpty() ? nullptr : std::move(menu);
    }
    addGrouping(*menu, bridge, true);
    if (!candidates.isEmpty()) {
        menu->addAction(QStringLiteral("Select layer"))->setEnabled(false);
        menu->addSeparator();
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            const CanvasPickCandidate& entry = candidates[i];
            const QString title
                = candidates.size() == 1 ? entry.title : QStringLiteral("%1. %2").arg(i + 1).arg(entry.title);
            addItem(
                *menu, plainTitle(title), [&bridge](const QAction& item) { CanvasPickMenuTarget::pick(bridge, item); },
                entry.id);
        }
        menu->addSeparator();
        const QUuid first = candidates.first().id;
        addItem(
            *menu, EditorActionCatalog::entry(EditorActionID::flipHorizontal).title,
            [&bridge](const QAction& item) { CanvasPickMenuTarget::flipH(bridge, item); }, first,
            tableKey(EditorActionID::flipHorizontal));
        addItem(
            *menu, EditorActionCatalog::entry(EditorActionID::flipVertical).title,
            [&bridge](const QAction& item) { CanvasPickMenuTarget::flipV(bridge, item); }, first,
            tableKey(EditorActionID::flipVertical));
        menu->addSeparator();
        addDelete(*menu, bridge);
    }
    return menu->isEmpty() ? nullptr : std::move(menu);
}

bool CanvasPickMenu::present(std::unique_ptr<QMenu> menu, QPoint globalPosition)
{
    if (!menu)
        return false;
    presenter()(*menu, globalPosition);
    return true;
}

bool CanvasPickMenu::handleContextPick(CanvasEditorBridge& bridge, const CanvasPress& press)
{
    // Copied: a handler may rewrite the record while the menu runs.
    const CanvasEditorBridge::PickHandlers pick = bridge.pick();
    if (pick.stageTakesPress && pick.stageTakesPress(press.catcherLocal, Qt::RightButton))
        return false; // the stage's own menu
    if (!pick.enabled)
        return false;
    QWidget* view = bridge.catcher();
    if (!view || !press.inCatcherWindow)
        return false;
    if (!QRectF(view->rect()).contains(press.catcherLocal))
        return false;
    bridge.layout().catcherSize = view->size();
    const QPoint global = view->mapToGlobal(press.catcherLocal.toPoint());
    const std::optional<QPointF> point = bridge.canvasPoint(press.catcherLocal);
    if (!point)
        return showSelectionOnlyMenu(bridge, global);
    QList<CanvasPickCandidate> candidates
        = pick.candidatesAt ? pick.candidatesAt(*point) : QList<CanvasPickCandidate>();
    if (candidates.isEmpty()) {
        for (const QUuid& id : pick.selectedIDs)
            candidates.append({ id, pick.selectedTitle ? pick.selectedTitle(id) : QStringLiteral("Layer") });
    }
    if (candidates.isEmpty() && !can(pick.canGroupSelection) && !can(pick.canUngroupSelection))
        return false;
    return present(build(bridge, candidates, false), global);
}

bool CanvasPickMenu::showSelectionOnlyMenu(CanvasEditorBridge& bridge, QPoint globalPosition)
{
    const CanvasEditorBridge::PickHandlers& pick = bridge.pick();
    if (!can(pick.canGroupSelection) && !can(pick.canUngroupSelection) && pick.selectedIDs.isEmpty())
        return false;
    return present(build(bridge, {}, true), globalPosition);
}

std::optional<QUuid> CanvasPickMenuTarget::uuid(const QAction& item)
{
    const QVariant data = item.data();
    if (data.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUuid id = QUuid::fromString(data.toString());
    return id.isNull() ? std::nullopt : std::optional(id);
}

void CanvasPickMenuTarget::pick(CanvasEditorBridge& bridge, const QAction& item)
{
    const auto handler = bridge.pick().onPick;
    if (const auto id = uuid(item); id && handler)
        handler(*id);
}

namespace {

// Selects the item's layer, then flips it.
void pickThenFlip(CanvasEditorBridge& bridge, const QAction& item,
    std::function<void(const QUuid&)> CanvasEditorBridge::PickHandlers::*flip)
{
    const CanvasEditorBridge::PickHandlers handlers = bridge.pick();
    const auto id = CanvasPickMenuTarget::uuid(item);
    if (!id)
        return;
    if (handlers.onPick)
        handlers.onPick(*id);
    if (handlers.*flip)
        (handlers.*flip)(*id);
}

} // namespace

void CanvasPickMenuTarget::flipH(CanvasEditorBridge& bridge, const QAction& item)
{
    pickThenFlip(bridge, item, &CanvasEditorBridge::PickHandlers::onFlipHorizontal);
}

void CanvasPickMenuTarget::flipV(CanvasEditorBridge& bridge, const QAction& item)
{
    pickThenFlip(bridge, item, &CanvasEditorBridge::PickHandlers::onFlipVertical);
}

void CanvasPickMenuTarget::groupSelection(CanvasEditorBridge& bridge)
{
    if (const auto handler = bridge.pick().onGroupSelection)
        handler();
}

void CanvasPickMenuTarget::ungroupSelection(CanvasEditorBridge& bridge)
{
    if (const auto handler = bridge.pick().onUngroupSelection)
        handler();
}

void CanvasPickMenuTarget::deleteSelection(CanvasEditorBridge& bridge)
{
    if (const auto handler = bridge.pick().onDeleteSelection)
        handler();
}

} // namespace velotrine
