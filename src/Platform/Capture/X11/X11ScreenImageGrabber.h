#pragma once

#include "Platform/Capture/ScreenImageGrabber.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QByteArray>

#include <memory>

namespace velotrine {

class X11SharedMemoryPool;

// Still pictures over a private X connection: root areas and windows read through MIT-SHM
// (plain GetImage when the server lacks it or refuses a segment), windows through Composite
// (redirected for the read, so a covered window still gives its own content).
class X11ScreenImageGrabber final : public ScreenImageGrabber {
public:
    // Null when the server cannot be reached or its root is not 24 or 32 bits deep.
    static std::unique_ptr<X11ScreenImageGrabber> open(const QByteArray& displayName = {});

    ~X11ScreenImageGrabber() override;

    QImage grabArea(const QRect& rootPixels, const AreaOptions& options = {}) override;
    QImage grabWindow(std::uint32_t windowID) override;

private:
    X11ScreenImageGrabber(xcb::Connection connection, const xcb_screen_t& screen, bool composite);
    QImage read(xcb_drawable_t drawable, const QRect& area, std::uint8_t depth);
    // Through shared memory; null when that fails (the caller falls back to GetImage).
    QImage readShared(xcb_drawable_t drawable, const QRect& area);
    void awaitUnmapped(const QList<std::uint32_t>& windows);
    void drawPointer(QImage& picture, QPoint areaOrigin);

    xcb::Connection m_connection;
    xcb_window_t m_root = 0;
    QSize m_rootSize;
    std::uint8_t m_rootDepth = 24;
    bool m_composite = false;
    bool m_xfixes = false; // asked once, on first use of the pointer
    bool m_xfixesAsked = false;
    std::shared_ptr<X11SharedMemoryPool> m_pool; // none without MIT-SHM
};

} // namespace velotrine
