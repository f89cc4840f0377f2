#pragma once

#include "App/RootView.h"

#include <functional>

namespace velotrine {

// The library and editor pages of the application's window, with every panel the application
// shows; the tool's pictures of the window use the same ones. `openSettings` is the
// application's one open-settings action, which the editor's sheets offer.
RootView::Factories workspacePages(std::function<void()> openSettings = {});

} // namespace velotrine
