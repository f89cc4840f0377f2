#include "Features/Recording/WindowFocusService.h"

#include "Platform/Capture/X11/X11WindowFocus.h"

namespace velotrine {

namespace {

class X11Focus final : public WindowFocusService {
public:
    void focus(const ShareableWindow& window) override { x11FocusWindow(window.windowID); }
};

} // namespace

std::shared_ptr<WindowFocusService> WindowFocusService::platform() { return std::make_shared<X11Focus>(); }

} // namespace velotrine
