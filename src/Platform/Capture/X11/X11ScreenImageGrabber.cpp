#include "Platform/Capture/X11/X11ScreenImageGrabber.h"

#include "Platform/Capture/X11/X11CursorImage.h"
#include "Platform/Capture/X11/X11SharedMemoryPool.h"
#include "Platform/Capture/X11/X11WindowPixmap.h"

#include <xcb/composite.h>
#include <xcb/shm.h>

#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace velotrine {

namespace {

bool depthHasThirtyTwoBits(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    return false;
}

// 32-bit pixels in the server's order are BGRX on little-endian: an opaque premultiplied
// picture once the fourth byte, whatever a deep window put there, is set.
QImage opaquePicture(const std::uint8_t* source, QSize size)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    const qsizetype stride = qsizetype(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(source + y * stride);
        auto* to = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return result;
}

} // namespace

std::unique_ptr<ScreenImageGrabber> ScreenImageGrabber::platform() { return X11ScreenImageGrabber::open(); }

std::unique_ptr<X11ScreenImageGrabber> X11ScreenImageGrabber::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb::Connection connection = xcb::connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!connection)
        return nullptr;
    const xcb_screen_t* screen = xcb::screenOf(connection.get(), screenNumber);
    if (!screen || !depthHasThirtyTwoBits(connection.get(), screen->root_depth))
        return nullptr;
    const auto composite = xcb::reply(
        xcb_composite_query_version_reply, connection.get(), xcb_composite_query_version(connection.get(), 0, 2));
    return std::unique_ptr<X11ScreenImageGrabber>(
        new X11ScreenImageGrabber(std::move(connection), *screen, composite != nullptr));
}

X11ScreenImageGrabber::X11ScreenImageGrabber(xcb::Connection connection, const xcb_screen_t& screen, bool composite)
    : m_connection(std::move(connection))
    , m_root(screen.root)
    , m_rootSize(screen.width_in_pixels, screen.height_in_pixels)
    , m_rootDepth(screen.root_depth)
    , m_composite(composite)
{
    xcb_connection_t* c = m_connection.get();
    if (xcb::reply(xcb_shm_query_version_reply, c, xcb_shm_query_version(c)))
        m_pool = X11SharedMemoryPool::make(c, 1);
}

X11ScreenImageGrabber::~X11ScreenImageGrabber()
{
    if (m_pool)
        m_pool->close();
}

QImage X11ScreenImageGrabber::readShared(xcb_drawable_t drawable, const QRect& area)
{
    if (!m_pool)
        return {};
    const std::size_t bytes = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    const std::shared_ptr<X11SharedMemoryPool::Segment> segment = m_pool->acquire(bytes);
    if (!segment)
        return {};
    xcb_connection_t* connection = m_connection.get();
    const auto image = xcb::reply(xcb_shm_get_image_reply, connection,
        xcb_shm_get_image(connection, drawable, std::int16_t(area.x()), std::int16_t(area.y()),
            std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0));
    if (!image)
        return {};
    return opaquePicture(segment->address, area.size());
}

QImage X11ScreenImageGrabber::read(xcb_drawable_t drawable, const QRect& area, std::uint8_t depth)
{
    if (area.isEmpty() || !depthHasThirtyTwoBits(m_connection.get(), depth))
        return {};
    if (QImage shared = readShared(drawable, area); !shared.isNull())
        return shared;
    xcb_connection_t* connection = m_connection.get();
    const auto image = xcb::reply(xcb_get_image_reply, connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, std::int16_t(area.x()), std::int16_t(area.y()),
            std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u));
    if (!image)
        return {};
    const int bytes = xcb_get_image_data_length(image.get());
    const qsizetype stride = qsizetype(area.width()) * 4;
    if (bytes < stride * area.height())
        return {};
    return opaquePicture(xcb_get_image_data(image.get()), area.size());
}

QImage X11ScreenImageGrabber::grabArea(const QRect& rootPixels, const AreaOptions& options)
{
    awaitUnmapped(options.awaitUnmapped);
    const QRect area = rootPixels.intersected(QRect(QPoint(0, 0), m_rootSize));
    QImage picture = read(m_root, area, m_rootDepth);
    if (options.showsCursor && !picture.isNull())
        drawPointer(picture, area.topLeft());
    return picture;
}

void X11ScreenImageGrabber::awaitUnmapped(const QList<std::uint32_t>& windows)
{
    if (windows.isEmpty())
        return;
    using namespace std::chrono_literals;
    xcb_connection_t* connection = m_connection.get();
    // The server unmaps a window when it handles the owner's request, which another
    // connection sent; a hung owner must not hold the grab for ever.
    constexpr auto kLongestWait = 2s;
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    for (const std::uint32_t window : windows) {
        while (std::chrono::steady_clock::now() < deadline) {
            const auto attributes = xcb::reply(
                xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, window));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                break;
            std::this_thread::sleep_for(5ms);
        }
    }
    // A compositing manager repaints the uncovered area on its next frame.
    const auto owner = xcb::reply(xcb_get_selection_owner_reply, connection,
        xcb_get_selection_owner(connection, xcb::atom(connection, "_NET_WM_CM_S0")));
    if (owner && owner->owner != XCB_NONE)
        std::this_thread::sleep_for(50ms);
}

void X11ScreenImageGrabber::drawPointer(QImage& picture, QPoint areaOrigin)
{
    xcb_connection_t* connection = m_connection.get();
    if (!m_xfixesAsked) {
        m_xfixesAsked = true;
        m_xfixes = initXFixes(connection);
    }
    if (!m_xfixes)
        return;
    const auto pointer = xcb::reply(xcb_query_pointer_reply, connection, xcb_query_pointer(connection, m_root));
    const std::optional<X11CursorImage> cursor = fetchCursorImage(connection);
    if (!pointer || !pointer->same_screen || !cursor)
        return;
    const QPoint place = QPoint(pointer->root_x, pointer->root_y) - cursor->hotSpot - areaOrigin;
    QPainter painter(&picture);
    painter.drawImage(place, cursor->image);
}

QImage X11ScreenImageGrabber::grabWindow(std::uint32_t windowID)
{
    if (!m_composite)
        return {};
    xcb_connection_t* connection = m_connection.get();
    const auto attributes
        = xcb::reply(xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, windowID));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    const auto geometry = xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, windowID));
    if (!geometry)
        return {};
    const bool redirected = x11pixmap::redirectWindow(connection, windowID);
    QImage image;
    if (const xcb_pixmap_t pixmap = x11pixmap::nameWindowPixmap(connection, windowID)) {
        const int border = geometry->border_width;
        image = read(pixmap, QRect(border, border, geometry->width, geometry->height), geometry->depth);
        xcb_free_pixmap(connection, pixmap);
    }
    if (redirected)
        xcb_composite_unredirect_window(connection, windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(connection);
    return image;
}

} // namespace velotrine
