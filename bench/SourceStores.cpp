// Refreshing the display and window stores against a private 3840 x 2160 Xvfb with 30
// managed-looking windows of 1280 x 800: the time to the window list, the time to the last
// thumbnail, the longest stall of the main thread meanwhile (a 1-ms timer's worst gap) and
// the bytes of pictures both stores hold afterwards.

#include "BenchOptions.h"
#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Platform/Capture/X11/X11ScreenImageGrabber.h"
#include "Platform/Capture/X11/X11ShareableContent.h"
#include "Platform/Capture/X11/Xcb.h"

#include "BenchXvfb.h"

#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace velotrine;
using Clock = std::chrono::steady_clock;

namespace {

// The windows on the screen.
int windowCount() { return bench::fullOrSmoke(30, 2); }

void makeWindows(xcb_connection_t* c, const xcb_screen_t& screen)
{
    const xcb_atom_t wmState = xcb::atom(c, "WM_STATE");
    const xcb_atom_t netName = xcb::atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = xcb::atom(c, "UTF8_STRING");
    for (int i = 0; i < windowCount(); ++i) {
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = { 0x303030u + std::uint32_t(i) * 0x050301u, 1 };
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen.root, std::int16_t((i % 6) * 420),
            std::int16_t((i / 6) * 260), 1280, 800, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const std::uint32_t state[] = { 1, 0 };
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
        const QByteArray title = QStringLiteral("Report %1 \u2014 Editor").arg(i).toUtf8();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8, title.size(), title.constData());
        const char windowClass[] = "editor\0Editor";
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof windowClass, windowClass);
        xcb_map_window(c, window);
    }
    xcb::reply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::Server server;
    if (!server.start(QSize(3840, 2160))) {
        std::fprintf(stderr, "Xvfb is not available\n");
        return 1;
    }
    qputenv("DISPLAY", server.display);
    int screenNumber = 0;
    const xcb::Connection connection = xcb::connect(server.display.constData(), &screenNumber);
    const xcb_screen_t* screen = connection ? xcb::screenOf(connection.get(), screenNumber) : nullptr;
    if (!screen) {
        std::fprintf(stderr, "cannot reach the server\n");
        return 1;
    }
    makeWindows(connection.get(), *screen);

    const QByteArray display = server.display;
    DisplayPreviewStore::Services displayServices;
    displayServices.content = [display] { return X11ShareableContent(display).current(false, true); };
    displayServices.screens = [] { return currentCaptureScreens(); };
    displayServices.makeGrabber
        = [display]() -> std::unique_ptr<ScreenImageGrabber> { return X11ScreenImageGrabber::open(display); };
    WindowPreviewStore::Services windowServices;
    windowServices.content = [display] { return X11ShareableContent(display).current(true, true); };
    windowServices.makeGrabber = displayServices.makeGrabber;
    DisplayPreviewStore displays(displayServices);
    WindowPreviewStore windows(windowServices);

    // The main thread's worst gap between 1-ms ticks while both refresh.
    Clock::duration worstStall {};
    Clock::time_point lastTick = Clock::now();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        worstStall = std::max(worstStall, now - lastTick);
        lastTick = now;
    });
    std::optional<Clock::duration> toList;
    const Clock::time_point start = Clock::now();
    QObject::connect(&windows, &WindowPreviewStore::itemsChanged, [&] {
        if (!toList && !windows.items().isEmpty())
            toList = Clock::now() - start;
    });
    ticker.start();
    lastTick = Clock::now();
    displays.refresh();
    windows.refresh(false);
    while ((displays.isLoading() || windows.isLoading()) && Clock::now() - start < std::chrono::seconds(60))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const Clock::duration toLast = Clock::now() - start;
    ticker.stop();

    qint64 bytes = 0;
    for (const QImage& picture : displays.thumbnails())
        bytes += picture.sizeInBytes();
    int withThumbnail = 0;
    for (const WindowPreviewItem& item : windows.items()) {
        bytes += item.thumbnail.sizeInBytes();
        withThumbnail += item.thumbnail.isNull() ? 0 : 1;
    }
    if (windows.items().size() != windowCount() || withThumbnail != windowCount())
        std::fprintf(stderr, "listed %d windows, %d with thumbnails\n", int(windows.items().size()), withThumbnail);
    std::printf("window list: %.1f ms\n", toList ? ms(*toList) : -1.0);
    std::printf("last thumbnail: %.1f ms\n", ms(toLast));
    std::printf("longest main-thread stall: %.1f ms\n", ms(worstStall));
    std::printf("pictures held: %lld bytes\n", static_cast<long long>(bytes));
    return 0;
}
