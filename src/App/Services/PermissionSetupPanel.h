#pragma once

#include "Core/UI/AppearanceMode.h"

namespace velotrine {

// The floating permission setup panel (its window is named "velotrine-setup"). Main thread.
class PermissionSetupPanel {
public:
    static constexpr const char* windowName = "velotrine-setup";

    virtual ~PermissionSetupPanel() = default;

    // Opens the panel, or brings it forward, drawn in the given appearance.
    virtual void show(AppearanceMode mode) = 0;
    // Takes the panel off the screen when it is shown.
    virtual void orderOut() = 0;
};

} // namespace velotrine
