#pragma once

namespace velotrine {

// What the editor's window chrome is doing that other views must respect. Main thread only.
struct EditorChromeInteraction {
    // True while the user drags a divider between the editor's panes (the splitter sets it);
    // the preview issues no seeks meanwhile.
    static inline bool isDraggingSplit = false;
};

} // namespace velotrine
