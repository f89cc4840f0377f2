#include "Platform/Capture/XvfbServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcbext.h>

#include <sys/prctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace velotrine::test {

namespace {

// The server and its window manager go when the test process goes, even by an abort or a
// kill that runs none of its destructors. SIGTERM lets Xvfb remove its lock file and socket;
// a group of its own makes the kernel wake a server a test left stopped (an orphaned group
// with a stopped member gets SIGHUP and SIGCONT), so the pending SIGTERM is delivered. The
// signal comes when the thread that started the process ends: the thread that runs the tests.
void diesWithThisProcess(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) // the test process died before the signal was set
            ::_exit(127);
    });
}

} // namespace

xcb_void_cookie_t setMonitorChecked(xcb_connection_t* connection, xcb_window_t root, xcb_randr_monitor_info_t* monitor)
{
    xcb_randr_set_monitor_request_t header {};
    header.window = root;
    // xcb_send_request writes its own prefix into the two pieces before the ones it is given.
    iovec parts[4] {};
    parts[2] = { &header, sizeof(header) };
    parts[3] = { monitor, std::size_t(xcb_randr_monitor_info_sizeof(monitor)) };
    const xcb_protocol_request_t request { 2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1 };
    return { xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &request) };
}

XvfbServer::XvfbServer(QSize size, int depth)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return;
    diesWithThisProcess(m_process);
    // The server picks a free display number itself and reports it on standard output, so
    // tests starting servers at the same moment never share one.
    m_process.start(xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-noreset") });
    if (!m_process.waitForStarted(30000))
        return;
    QByteArray number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!number.endsWith('\n') && std::chrono::steady_clock::now() < deadline
        && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        number += m_process.readAllStandardOutput();
    }
    if (!number.endsWith('\n'))
        return;
    m_displayName = ':' + number.trimmed();
    m_connection = xcb::connect(m_displayName.constData());
    if (m_connection)
        m_root = xcb::screenOf(m_connection.get(), 0)->root;
}

bool XvfbServer::startWindowManager()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!isRunning() || openbox.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    m_windowManager.setProcessEnvironment(environment);
    diesWithThisProcess(m_windowManager);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    // openbox announces itself on the root window before it handles map requests; one that
    // comes in between is lost and its window never appears. The command openbox runs once
    // it is up marks the moment.
    QTemporaryDir folder;
    const QString ready = folder.filePath(QStringLiteral("ready"));
    if (!folder.isValid() || ready.contains(u'\''))
        return false; // the path goes into openbox's command line in single quotes
    m_windowManager.start(openbox,
        { QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(ready) });
    if (!m_windowManager.waitForStarted(30000))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && m_windowManager.state() == QProcess::Running) {
        if (QFileInfo::exists(ready))
            return true;
        m_windowManager.waitForFinished(20); // a short wait that ends early if openbox quits
    }
    return false;
}

XvfbServer::~XvfbServer()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(3000)) {
            m_windowManager.kill();
            m_windowManager.waitForFinished(2000);
        }
    }
    m_connection.reset();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

void XvfbServer::sync()
{
    xcb::reply(xcb_get_input_focus_reply, m_connection.get(), xcb_get_input_focus(m_connection.get()));
}

bool XvfbServer::setMonitors(const QList<QRect>& frames)
{
    // The first monitor takes the server's output, which replaces the monitor RandR makes of
    // that output by itself.
    xcb_randr_output_t output = XCB_NONE;
    const auto resources = xcb::reply(xcb_randr_get_screen_resources_reply, m_connection.get(),
        xcb_randr_get_screen_resources(m_connection.get(), m_root));
    if (resources && xcb_randr_get_screen_resources_outputs_length(resources.get()) > 0)
        output = xcb_randr_get_screen_resources_outputs(resources.get())[0];
    bool accepted = true;
    for (qsizetype index = 0; index < frames.size(); ++index) {
        const QRect& frame = frames[index];
        struct {
            xcb_randr_monitor_info_t info;
            xcb_randr_output_t outputs[1];
        } request {};
        xcb_randr_monitor_info_t& monitor = request.info;
        if (index == 0 && output != XCB_NONE) {
            monitor.nOutput = 1;
            request.outputs[0] = output;
        }
        monitor.name = atom(QByteArray("M" + QByteArray::number(index + 1)).constData());
        monitor.primary = index == 0;
        monitor.x = std::int16_t(frame.x());
        monitor.y = std::int16_t(frame.y());
        monitor.width = std::uint16_t(frame.width());
        monitor.height = std::uint16_t(frame.height());
        // About 96 dots per inch.
        monitor.width_in_millimeters = std::uint32_t(frame.width() * 254 / 960);
        monitor.height_in_millimeters = std::uint32_t(frame.height() * 254 / 960);
        const xcb_void_cookie_t cookie = setMonitorChecked(m_connection.get(), m_root, &monitor);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection.get(), cookie)) {
            std::free(error);
            accepted = false;
        }
    }
    return accepted;
}

void XvfbServer::fillRoot(std::uint32_t rgb)
{
    xcb_change_window_attributes(m_connection.get(), m_root, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(m_connection.get(), 0, m_root, 0, 0, 0, 0);
    sync();
}

xcb_window_t XvfbServer::createWindow(int x, int y, int width, int height, std::uint32_t rgb)
{
    xcb_connection_t* connection = m_connection.get();
    const xcb_screen_t* screen = xcb::screenOf(connection, 0);
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = { rgb, 1 };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, m_root, std::int16_t(x), std::int16_t(y),
        std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    sync();
    return window;
}

xcb_window_t XvfbServer::createManagedWindow(QRect frame, std::uint32_t rgb, const QByteArray& instance,
    const QByteArray& className, const QByteArray& title, std::uint32_t pid)
{
    const xcb_window_t window = createWindow(frame.x(), frame.y(), frame.width(), frame.height(), rgb);
    const std::uint32_t state[] = { 1, XCB_NONE }; // NormalState, no icon
    setProperty(window, "WM_STATE", atom("WM_STATE"), 32, state, 2);
    const QByteArray wmClass = instance + '\0' + className + '\0';
    setProperty(window, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass.constData(), int(wmClass.size()));
    setProperty(window, "_NET_WM_NAME", atom("UTF8_STRING"), 8, title.constData(), int(title.size()));
    if (pid != 0)
        setProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    return window;
}

void XvfbServer::unmapWindow(xcb_window_t window)
{
    xcb_unmap_window(m_connection.get(), window);
    sync();
}

xcb_atom_t XvfbServer::atom(const char* name) { return xcb::atom(m_connection.get(), name); }

void XvfbServer::setProperty(
    xcb_window_t window, const char* property, xcb_atom_t type, int format, const void* data, int count)
{
    xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, window, atom(property), type, std::uint8_t(format),
        std::uint32_t(count), data);
    sync();
}

void XvfbServer::fillWindow(xcb_window_t window, std::uint32_t rgb)
{
    xcb_change_window_attributes(m_connection.get(), window, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(m_connection.get(), 0, window, 0, 0, 0, 0);
    sync();
}

void XvfbServer::resizeWindow(xcb_window_t window, int width, int height)
{
    const std::uint32_t values[] = { std::uint32_t(width), std::uint32_t(height) };
    xcb_configure_window(m_connection.get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_clear_area(m_connection.get(), 0, window, 0, 0, 0, 0);
    sync();
}

void XvfbServer::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(m_connection.get(), window);
    sync();
}

void XvfbServer::warpPointer(int x, int y)
{
    xcb_warp_pointer(m_connection.get(), XCB_NONE, m_root, 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
    sync();
}

XvfbServer::ChildRun XvfbServer::runTestsAsChild(const char* flag, const QString& filter) const
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    environment.insert(QString::fromLatin1(flag), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + filter });
    ChildRun run;
    const bool finished = child.waitForFinished(480000);
    run.output = QString::fromUtf8(child.readAll());
    run.exitCode = finished ? child.exitCode() : -1;
    return run;
}

} // namespace velotrine::test
