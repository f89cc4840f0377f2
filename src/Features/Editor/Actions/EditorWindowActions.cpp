#include "Features/Editor/Actions/EditorWindowActions.h"

#include "Features/Editor/Shell/EditorController.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include <QAction>
#include <QCoreApplication>

namespace velotrine {

EditorWindowActions::EditorWindowActions(EditorController* editor, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("editorWindowActions"));
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        auto* action = new QAction(menuText(entry.title), this);
        action->setObjectName(entry.title);
        action->setShortcuts(EditorActionCatalog::menuShortcuts(entry));
        action->setShortcutContext(Qt::WindowShortcut);
        if (!entry.help.isEmpty())
            action->setToolTip(entry.help);
        connect(action, &QAction::triggered, this, [this, id = entry.id] { run(id, {}); });
        m_actions.append(action);
    }
}

bool EditorWindowActions::run(EditorActionID id, EditorActionTrigger trigger) const
{
    if (!m_editor)
        return false;
    EditorActionCatalog::entry(id).run(*m_editor, trigger);
    return trigger.used;
}

void EditorWindowActions::refresh()
{
    for (const EditorActionEntry& entry : EditorActionCatalog::entries())
        action(entry.id)->setEnabled(!m_editor || EditorActionCatalog::isEnabled(entry.gate, *m_editor));
    const bool playing = m_editor && m_editor->state().isPlaying;
    action(EditorActionID::togglePlayback)
        ->setText(playing ? QCoreApplication::translate("EditorActionCatalog", "Pause")
                          : menuText(EditorActionCatalog::entry(EditorActionID::togglePlayback).title));
    const bool narrating = m_editor && m_editor->voiceoverRecorder().isRecording();
    action(EditorActionID::toggleVoiceoverRecord)
        ->setText(narrating ? QCoreApplication::translate("EditorActionCatalog", "Stop Voiceover")
                            : menuText(EditorActionCatalog::entry(EditorActionID::toggleVoiceoverRecord).title));
}

QString EditorWindowActions::menuText(const QString& title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace velotrine

#include "moc_EditorWindowActions.cpp"
