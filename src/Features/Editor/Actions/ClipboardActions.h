#pragma once

#include "Core/Commands/ClipPropertyChannels.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

class EditorController;

// Copy, paste and duplicate of timeline items, and the paste of copied clip properties. Both
// clipboards live in the editor's state only: the system clipboard is never touched. Main
// thread.
class ClipboardActions {
public:
    explicit ClipboardActions(EditorController& controller);

    // Nothing selected leaves the clipboard as it was.
    void copyTimelineSelection();
    // Copies stacked on new lanes above the others at their own times; selects them.
    void pasteTimelineClipboard();
    void duplicateTimelineSelection();
    // Onto the given clips when the list is not empty; with no list, onto the selection; else
    // onto the focused clip.
    void pasteClipProperties(ClipPropertyChannels channels, const std::optional<QList<QUuid>>& targetIDs);

private:
    EditorController& m_controller;
};

} // namespace velotrine
