#include "Platform/Capture/X11/Xcb.h"

namespace velotrine::xcb {

Connection connect(const char* displayName, int* screenNumber)
{
    int screen = 0;
    Connection connection(xcb_connect(displayName, &screen));
    if (!connection || xcb_connection_has_error(connection.get()))
        return nullptr;
    if (screenNumber)
        *screenNumber = screen;
    return connection;
}

xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem; --screenNumber, xcb_screen_next(&it)) {
        if (screenNumber == 0)
            return it.data;
    }
    return nullptr;
}

} // namespace velotrine::xcb
