#include "Platform/Capture/X11/X11ScreenImageGrabber.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(X11ScreenImageGrabber, ReadsRootAreasAndCoveredWindowsAsOpaquePictures)
{
    test::XvfbServer server({ 640, 480 });
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    server.fillRoot(0x203040);
    const xcb_window_t below = server.createWindow(100, 100, 200, 120, 0xC03020);
    const xcb_window_t above = server.createWindow(150, 120, 200, 120, 0x20A040); // covers most of it
    server.sync();
    const auto grabber = X11ScreenImageGrabber::open(server.displayName());
    ASSERT_TRUE(grabber);

    const QImage root = grabber->grabArea({ -20, -20, 100, 60 }); // clipped to the root
    ASSERT_EQ(root.size(), QSize(80, 40));
    EXPECT_EQ(root.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(root.pixel(5, 5), qRgb(0x20, 0x30, 0x40));

    const QImage covered = grabber->grabWindow(below);
    ASSERT_EQ(covered.size(), QSize(200, 120));
    EXPECT_EQ(covered.pixel(150, 80), qRgb(0xC0, 0x30, 0x20)) << "its own content under the other window";
    EXPECT_EQ(grabber->grabWindow(above).pixel(10, 10), qRgb(0x20, 0xA0, 0x40));

    server.unmapWindow(above);
    server.sync();
    EXPECT_TRUE(grabber->grabWindow(above).isNull()) << "an unmapped window has no picture";
    server.destroyWindow(below);
    server.sync();
    EXPECT_TRUE(grabber->grabWindow(below).isNull());
    // The window's redirection ended with the read: the screen shows the root again there.
    EXPECT_EQ(grabber->grabArea({ 160, 130, 4, 4 }).pixel(1, 1), qRgb(0x20, 0x30, 0x40));
}

} // namespace
} // namespace velotrine
