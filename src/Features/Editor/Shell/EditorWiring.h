#pragma once

#include "App/EditorCommandBridge.h"
#include "Features/Editor/Shell/EditorTimelineCallbacks.h"

namespace velotrine {

class EditorController;

// The timeline panel's callbacks, each mapped to the editor's actions, a command through
// AppState::perform or a change of the editor's state. Made once per controller; every
// callback acts through it.
EditorTimelineCallbacks makeEditorTimelineCallbacks(EditorController& controller);

// The menus' record: the actions of the editor and the flags of its state now. Its export
// entry is the toolbar's open-export action.
EditorCommandBridge makeEditorCommandBridge(EditorController& controller);

} // namespace velotrine
