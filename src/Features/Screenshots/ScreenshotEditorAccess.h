#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <functional>

namespace velotrine {

// How a part of the screenshot editor reads the editor's one state and changes it: every
// change goes through `edit`, after which the editor shows the new state in all its parts.
// Main thread.
struct ScreenshotEditorAccess {
    using Change = std::function<void(ScreenshotEditorState&)>;

    std::function<const ScreenshotEditorState&()> state;
    std::function<void(const Change&)> edit;
};

} // namespace velotrine
