// The display and window stores over the desktop's services, against a private Xvfb split
// into two RandR monitors of 1920 x 1080, with windows that carry what managed clients carry.

#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Recording/X11DisplayOverride.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace velotrine {
namespace {

xcb_window_t managedWindow(test::XvfbServer& server, QRect frame, std::uint32_t rgb, const QByteArray& title)
{
    return server.createManagedWindow(frame, rgb, "notes", "Notes", title, 777);
}

QColor centreOf(const QImage& picture) { return picture.pixelColor(picture.width() / 2, picture.height() / 2); }

TEST(SourceStoresX11, twoMonitorsGiveTwoDisplayPicturesAndTheWindowsTheirOwnThumbnails)
{
    test::XvfbServer server(QSize(3840, 1080));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    ASSERT_TRUE(server.setMonitors({ QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080) }));
    server.fillRoot(0x2040a0);
    const xcb_window_t left = managedWindow(server, { 100, 100, 640, 480 }, 0xc03030, "Left notes");
    const xcb_window_t right = managedWindow(server, { 2100, 200, 800, 600 }, 0x30c030, "Right notes");
    // Covered by the right one: still its own picture.
    const xcb_window_t under = managedWindow(server, { 2000, 150, 400, 300 }, 0x3030c0, "Under");
    xcb_configure_window(server.connection(), under, XCB_CONFIG_WINDOW_STACK_MODE,
        std::array<std::uint32_t, 1> { XCB_STACK_MODE_BELOW }.data());
    const xcb_window_t unmapped = managedWindow(server, { 300, 600, 400, 300 }, 0xffffff, "Gone");
    server.unmapWindow(unmapped);
    server.sync();
    const test::X11DisplayOverride display(server.displayName());

    DisplayPreviewStore displays(DisplayPreviewStore::Services::platform());
    displays.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !displays.isLoading(); }, 30000));
    ASSERT_EQ(displays.displays().size(), 2) << displays.lastError().value_or(QString()).toStdString();
    for (const CaptureDisplayInfo& info : displays.displays()) {
        EXPECT_EQ(info.width, 1920);
        EXPECT_EQ(info.height, 1080);
        const QImage picture = displays.thumbnails().value(info.displayID);
        ASSERT_EQ(picture.size(), QSize(1920, 1080)) << info.name.toStdString();
        // The bottom corner is the root's own fill on both.
        EXPECT_EQ(picture.pixelColor(1910, 1070), QColor(0x2040a0)) << info.name.toStdString();
    }

    WindowPreviewStore windows(WindowPreviewStore::Services::platform());
    windows.refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.isLoading(); }, 30000));
    QHash<std::uint32_t, WindowPreviewItem> byID;
    for (const WindowPreviewItem& item : windows.items())
        byID.insert(item.id, item);
    EXPECT_EQ(byID.size(), 3) << windows.errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(byID.contains(unmapped));
    ASSERT_TRUE(byID.contains(left) && byID.contains(right) && byID.contains(under));
    EXPECT_EQ(byID[left].frame, QRectF(100, 100, 640, 480));
    EXPECT_EQ(byID[right].frame, QRectF(2100, 200, 800, 600));
    EXPECT_EQ(centreOf(byID[left].thumbnail), QColor(0xc03030));
    EXPECT_EQ(centreOf(byID[right].thumbnail), QColor(0x30c030));
    EXPECT_EQ(centreOf(byID[under].thumbnail), QColor(0x3030c0));
}

} // namespace
} // namespace velotrine
