#include "Platform/Capture/X11/X11PanelWindow.h"

#include "Platform/Capture/X11/Xcb.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <cstring>

namespace velotrine::x11panel {

namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kStateAdd = 1;

xcb_connection_t* applicationConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
    std::uint32_t first, std::uint32_t second = 0, std::uint32_t third = 0)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    event.data.data32[2] = third;
    event.data.data32[3] = 1; // sent by a normal application
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const auto geometry = xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, window));
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool hasCompositingManager()
{
    xcb_connection_t* connection = applicationConnection();
    if (!connection)
        return false;
    const xcb_atom_t selection = xcb::atom(connection, "_NET_WM_CM_S0", true);
    if (selection == XCB_ATOM_NONE)
        return false;
    const auto owner
        = xcb::reply(xcb_get_selection_owner_reply, connection, xcb_get_selection_owner(connection, selection));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void showOnAllWorkspaces(QWindow* window, bool mapped)
{
    xcb_connection_t* connection = applicationConnection();
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktop = xcb::atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = xcb::atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = xcb::atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = xcb::atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (!mapped) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
        const xcb_atom_t states[] = { skipTaskbar, skipPager };
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, states);
    } else {
        const xcb_window_t root = rootOf(connection, id);
        if (root != XCB_WINDOW_NONE) {
            sendToRoot(connection, root, id, desktop, kAllDesktops);
            sendToRoot(connection, root, id, state, kStateAdd, skipTaskbar, skipPager);
        }
    }
    xcb_flush(connection);
}

} // namespace velotrine::x11panel
