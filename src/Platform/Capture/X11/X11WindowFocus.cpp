#include "Platform/Capture/X11/X11WindowFocus.h"

#include "Platform/Capture/X11/Xcb.h"

namespace velotrine {

namespace {

bool managerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted)
{
    const xcb_atom_t supported = xcb::atom(connection, "_NET_SUPPORTED");
    const auto property = xcb::reply(
        xcb_get_property_reply, connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096));
    if (!property || property->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(property.get()));
    const int count = xcb_get_property_value_length(property.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted)
            return true;
    return false;
}

} // namespace

void x11FocusWindow(std::uint32_t windowID, const QByteArray& displayName)
{
    int screenNumber = 0;
    const xcb::Connection connection
        = xcb::connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!connection)
        return;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb::screenOf(c, screenNumber);
    if (!screen)
        return;
    const auto attributes = xcb::reply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, windowID));
    if (!attributes) // gone meanwhile
        return;
    const xcb_atom_t active = xcb::atom(c, "_NET_ACTIVE_WINDOW");
    if (active != XCB_ATOM_NONE && managerSupports(c, screen->root, active)) {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = windowID;
        message.type = active;
        message.data.data32[0] = 2; // from a pager: the user asked for this exact window
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&message));
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, windowID, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        if (attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, windowID, XCB_CURRENT_TIME);
    }
    // Wait for the server, so a later look at the stacking order sees the change; errors
    // of a window that went away in between are dropped with the reply.
    xcb::reply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
}

} // namespace velotrine
