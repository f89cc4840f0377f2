#pragma once

#include <xcb/xcb.h>

namespace velotrine::x11pixmap {

// Names the off-screen pixmap that holds a redirected window's content; 0 when the server
// refuses (the window is unmapped, gone or not redirected). The caller frees it.
xcb_pixmap_t nameWindowPixmap(xcb_connection_t* connection, xcb_window_t window);

// Asks the server to keep the window's content off screen (automatic redirection, so it
// still shows). False when it cannot, for example when the window is gone.
bool redirectWindow(xcb_connection_t* connection, xcb_window_t window);

} // namespace velotrine::x11pixmap
