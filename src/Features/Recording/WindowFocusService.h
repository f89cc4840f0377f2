#pragma once

#include "Platform/Capture/ShareableContent.h"

#include <memory>

namespace velotrine {

// Raises a chosen window with the focus before it is recorded. The window itself is raised
// by its id, so no title matching is needed. Main thread.
class WindowFocusService {
public:
    virtual ~WindowFocusService() = default;
    virtual void focus(const ShareableWindow& window) = 0;

    // Over the running X server.
    static std::shared_ptr<WindowFocusService> platform();
};

} // namespace velotrine
