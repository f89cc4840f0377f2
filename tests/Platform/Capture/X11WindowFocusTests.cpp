#include "Platform/Capture/X11/X11WindowFocus.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

xcb_window_t topmost(test::XvfbServer& server)
{
    const auto tree
        = xcb::reply(xcb_query_tree_reply, server.connection(), xcb_query_tree(server.connection(), server.root()));
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    return count > 0 ? children[count - 1] : xcb_window_t(XCB_WINDOW_NONE);
}

TEST(X11WindowFocus, WithoutAWindowManagerTheWindowGoesOnTopWithTheFocus)
{
    test::XvfbServer server({ 640, 480 });
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const xcb_window_t lower = server.createWindow(10, 10, 200, 150, 0x804020);
    const xcb_window_t upper = server.createWindow(50, 50, 200, 150, 0x204080);
    server.sync();
    ASSERT_EQ(topmost(server), upper);

    x11FocusWindow(lower, server.displayName());
    server.sync();
    EXPECT_EQ(topmost(server), lower);
    const auto focus
        = xcb::reply(xcb_get_input_focus_reply, server.connection(), xcb_get_input_focus(server.connection()));
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->focus, lower);

    server.destroyWindow(upper);
    server.sync();
    x11FocusWindow(upper, server.displayName()); // gone meanwhile: nothing happens
    server.sync();
    EXPECT_EQ(topmost(server), lower);
}

} // namespace
} // namespace velotrine
