#include "RecordBarTestHost.h"

#include "Features/Recording/RecordBar/RecordBarWindowGrid.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"
#include "Platform/Capture/X11/X11ShareableContent.h"
#include "Platform/Capture/X11/X11WindowFocus.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QScrollArea>
#include <QTimer>

#include <cstring>

using namespace velotrine;
using namespace velotrine::test;

namespace {

// The windows bottom to top: with no window manager, the stacking order itself.
std::vector<xcb_window_t> stacking(XvfbServer& server)
{
    const auto tree
        = xcb::reply(xcb_query_tree_reply, server.connection(), xcb_query_tree(server.connection(), server.root()));
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return { children, children + xcb_query_tree_children_length(tree.get()) };
}

std::ptrdiff_t levelOf(const std::vector<xcb_window_t>& order, xcb_window_t window)
{
    return std::find(order.begin(), order.end(), window) - order.begin();
}

// A titled application window, as the window list reads it without a window manager.
xcb_window_t titledWindow(XvfbServer& server, int index, std::uint32_t pid)
{
    const xcb_window_t window = server.createWindow(60 + 80 * index, 60 + 40 * index, 480, 300, 0x305070 + index);
    const QByteArray title = QStringLiteral("Test window %1").arg(index + 1).toUtf8();
    server.setProperty(window, "WM_NAME", XCB_ATOM_STRING, 8, title.constData(), int(title.size()));
    const char windowClass[] = "tester\0Tester";
    server.setProperty(window, "WM_CLASS", XCB_ATOM_STRING, 8, windowClass, int(sizeof windowClass));
    server.setProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    const std::uint32_t normal[] = { 1, 0 };
    server.setProperty(window, "WM_STATE", server.atom("WM_STATE"), 32, normal, 2);
    server.sync();
    return window;
}

class DisplayFocus final : public WindowFocusService {
public:
    explicit DisplayFocus(QByteArray display)
        : m_display(std::move(display))
    {
    }
    void focus(const ShareableWindow& window) override { x11FocusWindow(window.windowID, m_display); }

private:
    QByteArray m_display;
};

class RecordBarWindowRaiseTest : public RecordBarModelTest {
protected:
    void SetUp() override { }
};

} // namespace

TEST_F(RecordBarWindowRaiseTest, AChosenWindowIsRaisedThenThePanelComesBackAboveIt)
{
    XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const xcb_window_t panel = server.createWindow(900, 40, 72, 560, 0x202020);
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(titledWindow(server, i, std::uint32_t(7000 + i)));
    ASSERT_GT(levelOf(stacking(server), windows[0]), levelOf(stacking(server), panel));

    RecordBarModel::Services services;
    services.host = host;
    const QByteArray display = server.displayName();
    services.windowSources.content = [display] { return X11ShareableContent(display).current(true, true); };
    services.windowFocus = std::make_shared<DisplayFocus>(display);
    services.bringPanelToFront = [&server, panel] {
        const std::uint32_t above[] = { XCB_STACK_MODE_ABOVE };
        xcb_configure_window(server.connection(), panel, XCB_CONFIG_WINDOW_STACK_MODE, above);
        server.sync();
    };
    model = std::make_unique<RecordBarModel>(std::move(services));
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::window; });
    model->refreshWindows();
    waitForWindows();
    ASSERT_EQ(model->windowStore().items().size(), 3);

    RecordBarWindowPicker picker(*model);
    picker.resize(320, 400);
    picker.show();
    RecordBarWindowGrid* grid = picker.grid();
    int index = -1;
    for (int i = 0; i < int(grid->cards().size()); ++i)
        if (grid->cards()[size_t(i)].item.id == windows[0])
            index = i;
    ASSERT_GE(index, 0);
    EXPECT_EQ(grid->cards()[size_t(index)].item.title, QStringLiteral("Test window 1"));
    EXPECT_TRUE(grid->isAnimating()) << "no grabber here: the cards wait for pictures with their spinners";

    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRect(index).center().toPoint());
    server.sync();
    std::vector<xcb_window_t> order = stacking(server);
    EXPECT_EQ(order.back(), windows[0]) << "the chosen window is raised";
    EXPECT_EQ(host->controller->selectedWindowCachedID(), windows[0]);

    // The 120 ms are a precise timer's, which never fires early: read from it, not the clock.
    const QTimer* settle = model->findChild<QTimer*>(QStringLiteral("velotrine-raise-settle"));
    ASSERT_TRUE(settle);
    EXPECT_TRUE(settle->isActive());
    EXPECT_TRUE(settle->isSingleShot());
    EXPECT_EQ(settle->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(settle->interval(), 120);
    EXPECT_EQ(stacking(server).back(), windows[0]) << "not yet";
    EXPECT_TRUE(QTest::qWaitFor([&] { return stacking(server).back() == panel; }, 30000))
        << "about 120 ms later the panel is back on top";
    order = stacking(server);
    EXPECT_GT(levelOf(order, panel), levelOf(order, windows[0]));
    model.reset();
}
