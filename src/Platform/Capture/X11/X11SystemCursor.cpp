#include "Platform/Capture/X11/X11SystemCursor.h"

#include <xcb/xfixes.h>

namespace velotrine {

X11SystemCursor::X11SystemCursor(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

X11SystemCursor::~X11SystemCursor() { showCursor(); }

bool X11SystemCursor::hideCursor()
{
    if (m_connection)
        return true;
    int screenNumber = 0;
    xcb::Connection connection
        = xcb::connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb::screenOf(connection.get(), screenNumber);
    // XFixes answers nothing to a client that has not told its version first.
    const auto version = xcb::reply(
        xcb_xfixes_query_version_reply, connection.get(), xcb_xfixes_query_version(connection.get(), 4, 0));
    if (!screen || !version || version->major_version < 4)
        return false;
    m_root = screen->root;
    const auto cookie = xcb_xfixes_hide_cursor_checked(connection.get(), m_root);
    if (xcb::Owned<xcb_generic_error_t> error { xcb_request_check(connection.get(), cookie) })
        return false;
    m_connection = std::move(connection);
    return true;
}

void X11SystemCursor::showCursor()
{
    if (!m_connection)
        return;
    xcb_xfixes_show_cursor(m_connection.get(), m_root);
    xcb_flush(m_connection.get());
    m_connection.reset();
}

} // namespace velotrine
