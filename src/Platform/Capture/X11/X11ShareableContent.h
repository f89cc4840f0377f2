#pragma once

#include "Platform/Capture/ShareableContent.h"

#include <QByteArray>

namespace velotrine {

// Displays and windows of an X server. Displays are the RandR monitors (the root window
// when there are none). Windows are the window manager's clients from
// _NET_CLIENT_LIST_STACKING (or _NET_CLIENT_LIST); without a window manager, the top-level
// windows that carry WM_STATE (or whose child does, for frames). Names come from
// _NET_WM_NAME or WM_NAME, the application from WM_CLASS and _NET_WM_PID; docks (and with
// excludeDesktopWindows the desktop) are left out by _NET_WM_WINDOW_TYPE, which also gives
// the window type; the hidden state from _NET_WM_STATE, the workspace from _NET_WM_DESKTOP
// against the root's _NET_CURRENT_DESKTOP; decorations from _NET_FRAME_EXTENTS. Every request of one pass goes out
// before the first reply is read. Each call opens its own connection, so a call sees the current desktop.
class X11ShareableContent final : public ShareableContentSource {
public:
    explicit X11ShareableContent(QByteArray displayName = {});

    ShareableContentSnapshot current(bool excludeDesktopWindows, bool onScreenWindowsOnly) override;

private:
    QByteArray m_displayName;
};

} // namespace velotrine
