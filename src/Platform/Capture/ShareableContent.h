#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

// The application a shareable window belongs to, as far as the window system tells.
struct ShareableApplication {
    std::int64_t processID = 0; // 0 when the window does not say
    QString applicationName; // the window class, else the process name
    QString bundleIdentifier; // the window class instance

    bool operator==(const ShareableApplication&) const = default;
};

// A display that can be recorded. Global top-left pixels (on X11 a point is a pixel).
struct ShareableDisplay {
    std::uint32_t displayID = 0;
    QRectF frame;
    int width = 0; // pixels
    int height = 0;

    bool operator==(const ShareableDisplay&) const = default;
};

// What a window tells the window manager it is (_NET_WM_WINDOW_TYPE on X11); docks and the
// desktop are never listed.
enum class ShareableWindowType { unspecified, normal, dialog, other };

// A window that can be recorded; the id is the window system's (the XID on X11).
struct ShareableWindow {
    std::uint32_t windowID = 0;
    std::optional<QString> title; // none when the window has no name
    std::optional<ShareableApplication> owningApplication;
    QRectF frame; // the window's content in global top-left pixels: what a capture records
    QRectF outerFrame; // with the window manager's decorations; the frame without any
    bool isOnScreen = false;
    ShareableWindowType windowType = ShareableWindowType::unspecified;
    bool isHidden = false; // minimised or shaded (_NET_WM_STATE_HIDDEN)
    bool isOnCurrentDesktop = true; // on the current workspace, or on every one

    bool operator==(const ShareableWindow&) const = default;
};

// What could be recorded at one moment: displays in the window system's order, windows
// front to back.
struct ShareableContentSnapshot {
    QList<ShareableDisplay> displays;
    QList<ShareableWindow> windows;

    const ShareableDisplay* display(std::uint32_t displayID) const;
    const ShareableWindow* window(std::uint32_t windowID) const;

    bool operator==(const ShareableContentSnapshot&) const = default;
};

// Lists the displays and windows. Main thread; may take a round trip to the window system.
class ShareableContentSource {
public:
    virtual ~ShareableContentSource() = default;

    // `excludeDesktopWindows` leaves out the desktop's own windows (docks and panels are
    // always left out); `onScreenWindowsOnly` leaves out windows that are not mapped. Throws
    // SystemError when the window system cannot be asked.
    virtual ShareableContentSnapshot current(bool excludeDesktopWindows, bool onScreenWindowsOnly) = 0;
};

// The session's source: the X server's, or a Wayland desktop's monitors.
std::unique_ptr<ShareableContentSource> makeShareableContentSource();

} // namespace velotrine
