#include "Features/Editor/Shell/EditorHotkeyFilter.h"

#include "Features/Editor/Actions/EditorActionCatalog.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QWidget>

namespace velotrine {

EditorHotkeyFilter::EditorHotkeyFilter(EditorController& controller, QWidget* view)
    : QObject(view)
{
    EditorController* c = &controller;
    PlaybackHotkeys::Actions actions;
    actions.enabled = true;
    actions.onToggle = [c] { c->hotkeyToggle(); };
    actions.onStop = [c] { c->hotkeyStop(); };
    actions.onEscape = [c] { return c->editorShortcutsActive() && c->stepOutOfModes(); };
    actions.onCopy = [c] { c->hotkeyCopy(); };
    actions.onPaste = [c] { c->hotkeyPaste(); };
    actions.onDuplicate = [c] { c->hotkeyDuplicate(); };
    assignTableKeys(actions);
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
