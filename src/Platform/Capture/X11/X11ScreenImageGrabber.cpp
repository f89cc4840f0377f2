#include "Platform/Capture/X11/X11ScreenImageGrabber.h"

#include "Platform/Capture/X11/X11WindowPixmap.h"

#include <xcb/composite.h>

#include <cstring>

namespace velotrine {

namespace {

bool thirtyTwoBitsPerPixel(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    return false;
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
    if (!screen || !thirtyTwoBitsPerPixel(connection.get(), screen->root_depth))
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
}

QImage X11ScreenImageGrabber::read(xcb_drawable_t drawable, const QRect& area, std::uint8_t depth)
{
    if (area.isEmpty() || !thirtyTwoBitsPerPixel(m_connection.get(), depth))
        return {};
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
    // 32-bit pixels in the server's order are BGRX on little-endian, as Format_RGB32: the
    // picture is opaque, whatever a deep window puts in its fourth byte.
    QImage result(area.size(), QImage::Format_RGB32);
    const std::uint8_t* source = xcb_get_image_data(image.get());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(result.scanLine(y), source + y * stride, size_t(stride));
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage X11ScreenImageGrabber::grabArea(const QRect& rootPixels)
{
    const QRect area = rootPixels.intersected(QRect(QPoint(0, 0), m_rootSize));
    return read(m_root, area, m_rootDepth);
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
