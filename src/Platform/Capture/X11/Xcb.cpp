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

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
{
    const auto answer = reply(xcb_intern_atom_reply, connection,
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, std::uint16_t(name.size()), name.data()));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace velotrine::xcb
