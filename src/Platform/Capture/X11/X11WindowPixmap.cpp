#include "Platform/Capture/X11/X11WindowPixmap.h"

#include <xcb/composite.h>

#include <cstdlib>

namespace velotrine::x11pixmap {

xcb_pixmap_t nameWindowPixmap(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const auto named = xcb_composite_name_window_pixmap_checked(connection, window, pixmap);
    if (xcb_generic_error_t* error = xcb_request_check(connection, named)) {
        std::free(error);
        return 0;
    }
    return pixmap;
}

bool redirectWindow(xcb_connection_t* connection, xcb_window_t window)
{
    const auto redirected = xcb_composite_redirect_window_checked(connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    if (xcb_generic_error_t* error = xcb_request_check(connection, redirected)) {
        std::free(error);
        return false;
    }
    return true;
}

} // namespace velotrine::x11pixmap
