// Listing the shareable windows of a desktop with 200 named windows under a private Xvfb:
// once as a window manager leaves them (_NET_CLIENT_LIST_STACKING), once without one
// (the WM_STATE search of the top-level windows). Prints the median and the worst of 30
// listings of each.

#include "BenchOptions.h"
#include "Platform/Capture/X11/X11ShareableContent.h"
#include "Platform/Capture/X11/Xcb.h"

#include "BenchXvfb.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;
using Clock = std::chrono::steady_clock;

namespace {

// The windows on the screen, and the listings timed.
int windowCount() { return bench::fullOrSmoke(200, 2); }
int roundCount() { return bench::fullOrSmoke(30, 1); }

// Managed-looking windows: WM_STATE, a UTF-8 name, a class and a process id each.
std::vector<xcb_window_t> makeWindows(xcb_connection_t* c, xcb_window_t root, xcb_visualid_t visual)
{
    const xcb_atom_t wmState = xcb::atom(c, "WM_STATE");
    const xcb_atom_t netName = xcb::atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = xcb::atom(c, "UTF8_STRING");
    const xcb_atom_t pid = xcb::atom(c, "_NET_WM_PID");
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < windowCount(); ++i) {
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = { 0x404040u + std::uint32_t(i), 1 };
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, std::int16_t((i * 37) % 1600),
            std::int16_t((i * 23) % 900), 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const std::uint32_t state[] = { 1, 0 };
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
        const QByteArray title = QStringLiteral("Document %1 — Editor").arg(i).toUtf8();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8, title.size(), title.constData());
        const char windowClass[] = "editor\0Editor";
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof windowClass, windowClass);
        const std::uint32_t process = 1000 + std::uint32_t(i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, pid, XCB_ATOM_CARDINAL, 32, 1, &process);
        xcb_map_window(c, window);
        windows.push_back(window);
    }
    xcb::reply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c)); // the server has them all
    return windows;
}

bool measure(const char* label, X11ShareableContent& source)
{
    std::vector<double> times;
    qsizetype listed = 0;
    for (int round = 0; round < roundCount(); ++round) {
        const auto start = Clock::now();
        const ShareableContentSnapshot content = source.current(true, false);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        listed = content.windows.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: windows listed %lld\n", label, static_cast<long long>(listed));
    std::printf("%s: median %.2f ms\n", label, times[times.size() / 2]);
    std::printf("%s: worst %.2f ms\n", label, times.back());
    return listed == windowCount();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    bench::Server server;
    if (!server.start(QSize(1920, 1080))) {
        std::fprintf(stderr, "Xvfb is not available\n");
        return 1;
    }
    const xcb::Connection connection = xcb::connect(server.display.constData());
    if (!connection)
        return 1;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb::screenOf(c, 0);
    std::vector<xcb_window_t> windows = makeWindows(c, screen->root, screen->root_visual);

    X11ShareableContent source(server.display);
    const bool withoutManager = measure("200 windows, no window manager", source);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, xcb::atom(c, "_NET_CLIENT_LIST_STACKING"),
        XCB_ATOM_WINDOW, 32, std::uint32_t(windows.size()), windows.data());
    xcb::reply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
    const bool withManager = measure("200 windows, stacking list", source);
    return withoutManager && withManager ? 0 : 1;
}
