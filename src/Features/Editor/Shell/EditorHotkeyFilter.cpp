#include "Features/Editor/Shell/EditorHotkeyFilter.h"

#include "Features/Editor/Playback/PlaybackHotkeys.h"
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
    actions.onEscape = [c] { return c->handleKey({ Qt::Key_Escape, Qt::NoModifier, false }); };
    actions.onCopy = [c] { c->hotkeyCopy(); };
    actions.onPaste = [c] { c->hotkeyPaste(); };
    actions.onDuplicate = [c] { c->hotkeyDuplicate(); };
    m_catcher = new PlaybackHotkeyCatcher(std::move(actions), this);
}

} // namespace velotrine

#include "moc_EditorHotkeyFilter.cpp"
