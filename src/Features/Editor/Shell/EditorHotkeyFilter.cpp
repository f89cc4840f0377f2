#include "Features/Editor/Shell/EditorHotkeyFilter.h"

#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"

#include <QWidget>

namespace velotrine {

EditorHotkeyFilter::EditorHotkeyFilter(EditorController& controller, QWidget* view)
    : QObject(view)
{
    EditorController* c = &controller;
    PlaybackHotkeys::Actions actions;
    actions.enabled = true;
    assignTableKeys(actions);
    // Each hot key runs its entry, as a key of the table.
    const auto run = [c](EditorActionID id, QKeyCombination key) {
        EditorActionTrigger trigger;
        trigger.source = EditorActionTrigger::Source::key;
        trigger.key = int(key.key());
        trigger.modifiers = key.keyboardModifiers();
        return c->runAction(id, trigger);
    };
    actions.onToggle = [run, key = actions.toggleKey] { run(EditorActionID::togglePlayback, key); };
    actions.onStop = [run, key = actions.stopKey] { run(EditorActionID::pauseOnK, key); };
    actions.onEscape = [c, run, key = actions.escapeKey] {
        return c->keys().editorShortcutsActive() && run(EditorActionID::stepOutOfModes, key);
    };
    actions.onCopy = [run, key = actions.copyKey] { run(EditorActionID::copySelection, key); };
    actions.onPaste = [run, key = actions.pasteKey] { run(EditorActionID::pasteClipboard, key); };
    actions.onDuplicate = [run, key = actions.duplicateKey] { run(EditorActionID::duplicateSelection, key); };
    m_catcher = new PlaybackHotkeyCatcher(std::move(actions), view, this);
}

void EditorHotkeyFilter::assignTableKeys(PlaybackHotkeys::Actions& actions)
{
    const auto keyOf = [](EditorActionID id) {
        const QList<QKeySequence>& keys = EditorActionCatalog::entry(id).shortcuts;
        return keys.isEmpty() || keys.first().isEmpty() ? QKeyCombination() : keys.first()[0];
    };
    actions.toggleKey = keyOf(EditorActionID::togglePlayback);
    actions.stopKey = keyOf(EditorActionID::pauseOnK);
    actions.copyKey = keyOf(EditorActionID::copySelection);
    actions.pasteKey = keyOf(EditorActionID::pasteClipboard);
    actions.duplicateKey = keyOf(EditorActionID::duplicateSelection);
    actions.escapeKey = keyOf(EditorActionID::stepOutOfModes);
}

} // namespace velotrine

#include "moc_EditorHotkeyFilter.cpp"
