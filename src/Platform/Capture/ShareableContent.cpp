#include "Platform/Capture/ShareableContent.h"

#include <algorithm>

namespace velotrine {

const ShareableDisplay* ShareableContentSnapshot::display(std::uint32_t displayID) const
{
    const auto it = std::find_if(displays.begin(), displays.end(),
        [displayID](const ShareableDisplay& display) { return display.displayID == displayID; });
    return it == displays.end() ? nullptr : &*it;
}

const ShareableWindow* ShareableContentSnapshot::window(std::uint32_t windowID) const
{
    const auto it = std::find_if(windows.begin(), windows.end(),
        [windowID](const ShareableWindow& window) { return window.windowID == windowID; });
    return it == windows.end() ? nullptr : &*it;
}

} // namespace velotrine
