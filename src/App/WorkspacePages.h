#pragma once

#include "App/RootView.h"

namespace velotrine {

// The library and editor pages of the application's window, with every panel the application
// shows; the tool's pictures of the window use the same ones.
RootView::Factories workspacePages();

} // namespace velotrine
