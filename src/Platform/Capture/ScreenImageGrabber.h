#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <memory>

namespace velotrine {

// How a root area is read.
struct ScreenAreaGrabOptions {
    // Draws the current pointer image at its place, as the screen shows it.
    bool showsCursor = false;
    // Windows the server must report unmapped before the read (bounded wait), so windows
    // just hidden by this program cannot be in the picture.
    QList<std::uint32_t> awaitUnmapped;
};

// Still pictures of the screen for previews: an area of the root window, or one window's
// own content (also when other windows cover it). Pictures are opaque
// Format_ARGB32_Premultiplied; a null image when the picture cannot be had. One grabber
// belongs to one thread at a time.
class ScreenImageGrabber {
public:
    using AreaOptions = ScreenAreaGrabOptions;

    virtual ~ScreenImageGrabber() = default;

    // An area in root-window pixels, clipped to the root.
    virtual QImage grabArea(const QRect& rootPixels, const AreaOptions& options = {}) = 0;
    // A window's content by its id (the XID on X11).
    virtual QImage grabWindow(std::uint32_t windowID) = 0;

    // A grabber with its own connection to the running window system; null without one.
    static std::unique_ptr<ScreenImageGrabber> platform();
};

} // namespace velotrine
