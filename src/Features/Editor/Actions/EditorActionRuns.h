#pragma once

#include "Features/EditorSession/EditorActionExecutor.h"

namespace velotrine {

class EditorController;

// The runs of the editor's action table: for each entry the one piece of code that does its
// verb on `editor`, through the verbs' collaborators, and the gates read from the editor. The
// controller installs one into its window's actions. Main thread.
class EditorActionRuns final : public EditorActionExecutor {
public:
    // `editor` outlives this object.
    explicit EditorActionRuns(EditorController& editor);

    void run(EditorActionID id, EditorActionTrigger& trigger) override;
    bool isOpen(EditorActionGate gate) const override;
    bool isActive(EditorActionID id) const override;

private:
    EditorController& m_editor;
};

} // namespace velotrine
