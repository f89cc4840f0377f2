#pragma once

#include <functional>

namespace velotrine {

// The permission checks the record bar makes. Each empty function counts as granted (or
// does nothing).
struct RecordBarPermissions {
    std::function<bool()> ensureCamera;
    std::function<bool(bool prompt)> ensureTypingCapture;
    std::function<void()> openAccessibilitySettings;
    std::function<void()> openScreenRecordingSettings;

    // The running program's, through the permission service.
    static RecordBarPermissions platform();
};

} // namespace velotrine
