#pragma once

#include "Platform/Capture/SystemCursorControl.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QByteArray>

namespace velotrine {

// XFixes HideCursor on the root window. The server ties the hide to the connection that
// asked, so the connection stays open until the pointer is shown again, and a crash of the
// program brings the pointer back by itself.
class X11SystemCursor final : public SystemCursorControl {
public:
    explicit X11SystemCursor(QByteArray displayName = {});
    ~X11SystemCursor() override;

    bool hideCursor() override;
    void showCursor() override;

private:
    QByteArray m_displayName;
    xcb::Connection m_connection; // open while the pointer is hidden
    xcb_window_t m_root = 0;
};

} // namespace velotrine
