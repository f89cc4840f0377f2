#pragma once

#include "Platform/Capture/X11/Xcb.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <xcb/randr.h>

#include <cstdint>
#include <memory>

namespace velotrine::test {

// RandR's SetMonitor of `monitor`, whose outputs follow it in memory, made checked. libxcb's
// own xcb_randr_set_monitor_checked (1.15) hands xcb_send_request one buffer more than it fills
// in, so the request's length takes whatever the stack held there: now and then xcb's length
// assertion aborts the process, or a wrong request goes out.
xcb_void_cookie_t setMonitorChecked(xcb_connection_t* connection, xcb_window_t root, xcb_randr_monitor_info_t* monitor);

// A private X server (Xvfb) of a chosen size on a free display number, for tests that paint
// the screen: the display of the test script is shared by tests running in parallel.
// `isRunning()` is false when Xvfb is not installed or does not start; the test then skips.
class XvfbServer {
public:
    explicit XvfbServer(QSize size, int depth = 24);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return bool(m_connection); }
    // Starts openbox on this server and waits until it has started up and manages the windows
    // mapped from then on: minimising, maximising, stacking and focus need a window manager.
    // False when openbox is missing or does not come up.
    bool startWindowManager();
    const QByteArray& displayName() const { return m_displayName; }
    // The server's process, for a test that stops and continues it as a busy machine would.
    qint64 processId() const { return m_process.processId(); }
    xcb_connection_t* connection() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }

    // Paints the root window's background.
    void fillRoot(std::uint32_t rgb);
    // An override-redirect window (no window manager here), mapped and filled.
    xcb_window_t createWindow(int x, int y, int width, int height, std::uint32_t rgb);
    // One that carries what a managed client carries: WM_STATE, WM_CLASS ("instance",
    // "class"), _NET_WM_NAME and, unless 0, _NET_WM_PID.
    xcb_window_t createManagedWindow(QRect frame, std::uint32_t rgb, const QByteArray& instance,
        const QByteArray& className, const QByteArray& title, std::uint32_t pid = 0);
    void fillWindow(xcb_window_t window, std::uint32_t rgb);
    void resizeWindow(xcb_window_t window, int width, int height);
    void destroyWindow(xcb_window_t window);
    void warpPointer(int x, int y);
    void unmapWindow(xcb_window_t window);
    xcb_atom_t atom(const char* name);
    // Replaces a property; `format` is 8 or 32 and `count` counts its units.
    void setProperty(
        xcb_window_t window, const char* property, xcb_atom_t type, int format, const void* data, int count);
    // Splits the root into RandR monitors named "M1", "M2"…, the first primary; a client
    // that connects afterwards sees them as its screens. False when the server refuses.
    bool setMonitors(const QList<QRect>& frames);
    // Waits until the server has handled every request sent so far.
    void sync();

    // Runs this test binary again on this server's display with the xcb platform, `flag` set
    // to 1 in its environment and only the tests of `filter`; the child's exit code (-1 when it
    // did not finish within 60 s) and its output.
    struct ChildRun {
        int exitCode = -1;
        QString output;
    };
    ChildRun runTestsAsChild(const char* flag, const QString& filter) const;

private:
    QProcess m_process;
    QProcess m_windowManager;
    QByteArray m_displayName;
    xcb::Connection m_connection;
    xcb_window_t m_root = 0;
};

} // namespace velotrine::test
