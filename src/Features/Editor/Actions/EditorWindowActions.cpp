#include "Features/Editor/Actions/EditorWindowActions.h"

#include <QAction>

namespace velotrine {

EditorWindowActions::EditorWindowActions(RecordSource source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("editorWindowActions"));
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        auto* action = new QAction(menuText(entry.title), this);
        action->setObjectName(entry.title);
        action->setShortcuts(EditorActionCatalog::menuShortcuts(entry));
        action->setShortcutContext(Qt::WindowShortcut);
        if (!entry.help.isEmpty())
            action->setToolTip(entry.help);
        connect(action, &QAction::triggered, this, [this, member = entry.member] {
            // The record of the moment it is chosen: the editor may have changed since a menu opened.
            const std::optional<EditorCommandBridge> record = m_source ? m_source() : std::nullopt;
            if (record && member && (*record).*member)
                ((*record).*member)();
        });
        m_actions.append(action);
    }
}

void EditorWindowActions::refresh(const std::optional<EditorCommandBridge>& record)
{
    for (const EditorActionEntry& entry : EditorActionCatalog::entries())
        action(entry.id)->setEnabled(!record || EditorActionCatalog::isEnabled(entry.gate, *record));
}

QString EditorWindowActions::menuText(const QString& title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace velotrine

#include "moc_EditorWindowActions.cpp"
