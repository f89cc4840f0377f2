#pragma once

class QWindow;

namespace velotrine::x11panel {

// Whether a compositing manager runs on the application's X screen (none off xcb). Without
// one, translucent windows are not blended and must be cut out with a shape mask.
bool hasCompositingManager();

// Puts a floating panel on every workspace and out of the task bar and pager: the
// _NET_WM_DESKTOP property before the first map, a client message to the root once mapped.
// Does nothing off xcb.
void showOnAllWorkspaces(QWindow* window, bool mapped);

} // namespace velotrine::x11panel
