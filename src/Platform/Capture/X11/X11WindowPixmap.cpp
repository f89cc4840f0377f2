#include "Platform/Capture/X11/X11WindowPixmap.h"

#include "Platform/Capture/X11/Xcb.h"

#include <xcb/composite.h>

namespace velotrine::x11pixmap {

xcb_pixmap_t nameWindowPixmap(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const auto named = xcb_composite_name_window_pixmap_checked(connection, window, pixmap);
    if (xcb::check(connection, named))
        return 0;
    return pixmap;
}

bool redirectWindow(xcb_connection_t* connection, xcb_window_t window)
{
    const auto redirected = xcb_composite_redirect_window_checked(connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    return !xcb::check(connection, redirected);
}

} // namespace velotrine::x11pixmap
