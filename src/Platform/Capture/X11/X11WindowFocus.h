#pragma once

#include <QByteArray>

#include <cstdint>

namespace velotrine {

// Raises one window with the keyboard focus: through the window manager's
// _NET_ACTIVE_WINDOW when it supports that, else by restacking it on top and giving it the
// input focus. A window that is gone is ignored. Opens its own connection.
void x11FocusWindow(std::uint32_t windowID, const QByteArray& displayName = {});

} // namespace velotrine
