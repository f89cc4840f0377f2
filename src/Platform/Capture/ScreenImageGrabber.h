#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

namespace velotrine {

// Still pictures of the screen for previews: an area of the root window, or one window's
// own content (also when other windows cover it). Pictures are opaque
// Format_ARGB32_Premultiplied; a null image when the picture cannot be had. One grabber
// belongs to one thread at a time.
class ScreenImageGrabber {
public:
    virtual ~ScreenImageGrabber() = default;

    // An area in root-window pixels, clipped to the root.
    virtual QImage grabArea(const QRect& rootPixels) = 0;
    // A window's content by its id (the XID on X11).
    virtual QImage grabWindow(std::uint32_t windowID) = 0;

    // A grabber with its own connection to the running window system; null without one.
    static std::unique_ptr<ScreenImageGrabber> platform();
};

} // namespace velotrine
