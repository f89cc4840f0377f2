#pragma once

#include "Features/EditorSession/EditorActionCatalog.h"

namespace velotrine {

// What does the entries of one editor window's action table: the editor's verbs, which the
// editor installs into its window's actions (EditorWindowActions::install). The table and the
// actions stay below the panels; the verbs, which need the whole editor, live above them.
// Main thread.
class EditorActionExecutor {
public:
    virtual ~EditorActionExecutor() = default;

    // Does the entry's verb: the only code that does it, whoever delivered the entry.
    virtual void run(EditorActionID id, EditorActionTrigger& trigger) = 0;
    // Whether `gate` holds on the editor now.
    virtual bool isOpen(EditorActionGate gate) const = 0;
    // Whether the entry's verb is under way now (playing, recording a voiceover): its action then
    // shows the entry's activeTitle.
    virtual bool isActive(EditorActionID id) const = 0;
};

} // namespace velotrine
