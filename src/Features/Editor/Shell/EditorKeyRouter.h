#pragma once

#include "Features/Editor/Shell/EditorKeyTable.h"

class QWidget;

namespace velotrine {

class EditorController;

// The keys of one editor: the typing gate, the key table and the chords the hot keys deliver.
// A key resolves to an entry of the action table, which the controller runs. Main thread.
class EditorKeyRouter {
public:
    // `controller` outlives the router.
    explicit EditorKeyRouter(EditorController& controller);

    // The typing gate: false while a text field has the focus or a text flag is set.
    bool editorShortcutsActive() const;
    // An editable line, text or plain-text edit.
    static bool isEditableText(const QWidget* widget);
    // The key table; true when the key was used.
    bool handleKey(const EditorKeyPress& press);
    // True when the editor takes the key before the menus: the typing gate lets it through,
    // the key table has a meaning for it, and the menu binds no other action to the chord.
    bool claimsKey(const EditorKeyPress& press) const;
    // The view's own handler of a key press: the key table, except the chords the hot keys
    // deliver, which ran before the view saw them; true when the key was used.
    bool handleViewKey(const EditorKeyPress& press);
    // Escape's chain: the first mode step of the keyboard's Escape, else leaving the pen with
    // its unfinished points; true when one applied.
    bool stepOutOfModes();

private:
    EditorKeyContext keyContext() const;

    EditorController& m_controller;
};

} // namespace velotrine
