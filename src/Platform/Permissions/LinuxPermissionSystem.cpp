#include "Platform/Permissions/LinuxPermissionSystem.h"

#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/Evdev/EvdevInteractionMonitor.h"
#include "Platform/Capture/Wayland/PortalScreenCast.h"
#include "Platform/Capture/Wayland/ScreenCaptureRoute.h"
#include "Platform/Capture/Wayland/WaylandOutputs.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QCoreApplication>
#include <QDir>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace velotrine {

namespace {

SystemError x11Error(int code, const QString& description)
{
    return SystemError(QString::fromLatin1(SystemError::x11Domain), code, description);
}

// Connects to the X11 display of DISPLAY; throws with a reason a user can act on.
xcb::Connection connectDisplay(int* screenNumber)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw x11Error(1,
                QStringLiteral("This is a Wayland session without an X11 display; "
                               "screen recording needs an X11 session for now."));
        throw x11Error(1, QStringLiteral("No X11 display is set (DISPLAY is empty)."));
    }
    xcb::Connection connection(xcb_connect(nullptr, screenNumber));
    if (const int error = xcb_connection_has_error(connection.get()))
        throw x11Error(
            error, QStringLiteral("Cannot connect to the X11 display %1.").arg(qEnvironmentVariable("DISPLAY")));
    return connection;
}

QList<xcb_window_t> windowProperty(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<xcb_window_t> result;
    if (property == XCB_ATOM_NONE)
        return result;
    auto answer = xcb::reply(
        xcb_get_property_reply, connection, xcb_get_property(connection, 0, window, property, type, 0, 4096));
    if (!answer || answer->format != 32)
        return result;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(answer.get()));
    const int count = xcb_get_property_value_length(answer.get()) / 4;
    for (int i = 0; i < count; ++i)
        result.append(values[i]);
    return result;
}

int countDisplays(xcb_connection_t* connection, xcb_window_t root)
{
    auto monitors = xcb::reply(xcb_randr_get_monitors_reply, connection, xcb_randr_get_monitors(connection, root, 1));
    if (monitors && monitors->nMonitors > 0)
        return monitors->nMonitors;
    return 1;
}

int countWindows(xcb_connection_t* connection, xcb_window_t root, bool excludeDesktop, bool onScreenOnly)
{
    // The window manager's client list when there is one, else the root's children.
    QList<xcb_window_t> windows
        = windowProperty(connection, root, xcb::atom(connection, "_NET_CLIENT_LIST", true), XCB_ATOM_WINDOW);
    if (windows.isEmpty()) {
        auto tree = xcb::reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, root));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                windows.append(children[i]);
        }
    }
    const xcb_atom_t typeAtom = xcb::atom(connection, "_NET_WM_WINDOW_TYPE", true);
    const xcb_atom_t desktopAtom = xcb::atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP", true);
    int count = 0;
    for (xcb_window_t window : windows) {
        if (onScreenOnly) {
            auto attributes = xcb::reply(
                xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, window));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
        }
        if (excludeDesktop && desktopAtom != XCB_ATOM_NONE
            && windowProperty(connection, window, typeAtom, XCB_ATOM_ATOM).contains(desktopAtom))
            continue;
        ++count;
    }
    return count;
}

struct PulseQuery {
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    bool listed = false;
    int inputs = 0;
};

} // namespace

ShareableContent LinuxPermissionSystem::shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly)
{
    // On Wayland the portal asks the user at every new take; what can be seen beforehand is
    // that a portal is there and the compositor's monitors.
    if (screenCaptureRoute() == ScreenCaptureRoute::portal) {
        if (!PortalScreenCast::isAvailable())
            throw SystemError(QString::fromLatin1(PortalScreenCast::errorDomain), 1,
                QStringLiteral("The desktop has no screen-sharing portal: install xdg-desktop-portal and the "
                               "portal of your desktop (xdg-desktop-portal-gnome, -kde or -wlr)."));
        ShareableContent content;
        content.displays = int(currentWaylandOutputs().size());
        return content;
    }
    int screenNumber = 0;
    xcb::Connection connection = connectDisplay(&screenNumber);
    xcb_screen_t* screen = xcb::screenOf(connection.get(), screenNumber);
    if (!screen)
        throw x11Error(1, QStringLiteral("The X11 display has no screen %1.").arg(screenNumber));
    // The grab is the real test: a display that refuses to share its picture cannot be recorded.
    xcb_generic_error_t* failure = nullptr;
    const xcb::Owned<xcb_get_image_reply_t> image(xcb_get_image_reply(connection.get(),
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, 1, 1, ~0u), &failure));
    const xcb::Owned<xcb_generic_error_t> error(failure);
    if (!image) {
        const int code = error ? error->error_code : 1;
        throw x11Error(code, QStringLiteral("The X11 display refused to share its picture."));
    }
    ShareableContent content;
    content.displays = countDisplays(connection.get(), screen->root);
    content.windows = countWindows(connection.get(), screen->root, excludeDesktopWindows, onScreenWindowsOnly);
    return content;
}

bool LinuxPermissionSystem::preflightScreenCapture()
{
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        return PortalScreenCast::isAvailable();
    try {
        connectDisplay(nullptr);
        return true;
    } catch (const SystemError&) {
        return false;
    }
}

bool LinuxPermissionSystem::requestScreenCaptureAccess() { return preflightScreenCapture(); }

bool LinuxPermissionSystem::isTrustedForAccessibility()
{
    // A Wayland desktop lets no client watch the input of others: only the kernel's keyboards,
    // where this user may read them.
    if (screenCaptureRoute() == ScreenCaptureRoute::portal)
        return !EvdevInteractionMonitor::readableKeyboards().isEmpty();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool trusted = false;
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        int major = 2, minor = 2;
        trusted = XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2));
    }
    XCloseDisplay(display);
    return trusted;
}

bool LinuxPermissionSystem::promptForAccessibilityTrust() { return isTrustedForAccessibility(); }

int LinuxPermissionSystem::pulseInputSourceCount(int timeoutMs)
{
    std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(), &pa_mainloop_free);
    std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Zephyrcut permission check"), &pa_context_unref);
    const auto fail = [&](int code) {
        return SystemError(
            QString::fromLatin1(SystemError::pulseAudioDomain), code, QString::fromUtf8(pa_strerror(code)));
    };
    if (!context)
        throw fail(PA_ERR_INTERNAL);

    PulseQuery query;
    pa_context_set_state_callback(
        context.get(),
        [](pa_context* c, void* data) { static_cast<PulseQuery*>(data)->state = pa_context_get_state(c); }, &query);
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        throw fail(pa_context_errno(context.get()));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto iterate = [&] {
        const auto left
            = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        if (pa_mainloop_prepare(loop.get(), int(left.count())) < 0 || pa_mainloop_poll(loop.get()) < 0
            || pa_mainloop_dispatch(loop.get()) < 0)
            return false;
        return true;
    };

    while (query.state != PA_CONTEXT_READY) {
        if (query.state == PA_CONTEXT_FAILED || query.state == PA_CONTEXT_TERMINATED)
            throw fail(pa_context_errno(context.get()));
        if (!iterate()) {
            pa_context_disconnect(context.get());
            throw fail(PA_ERR_TIMEOUT);
        }
    }

    pa_operation* operation = pa_context_get_source_info_list(
        context.get(),
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* q = static_cast<PulseQuery*>(data);
            if (eol) {
                q->listed = true;
                return;
            }
            if (info && info->monitor_of_sink == PA_INVALID_INDEX)
                ++q->inputs;
        },
        &query);
    if (operation)
        pa_operation_unref(operation);
    while (!query.listed) {
        if (!operation || !iterate()) {
            pa_context_disconnect(context.get());
            throw fail(PA_ERR_TIMEOUT);
        }
    }
    pa_context_disconnect(context.get());
    return query.inputs;
}

CaptureAuthorization LinuxPermissionSystem::cameraAuthorization(const QList<CameraNode>& nodes)
{
    bool refused = false;
    for (const CameraNode& node : nodes) {
        if (node.openError == 0 && node.isCapture)
            return CaptureAuthorization::authorized;
        if (node.openError == EACCES || node.openError == EPERM)
            refused = true;
    }
    return refused ? CaptureAuthorization::denied : CaptureAuthorization::restricted;
}

QList<LinuxPermissionSystem::CameraNode> LinuxPermissionSystem::probeCameraNodes()
{
    QList<CameraNode> nodes;
    const QStringList names
        = QDir(QStringLiteral("/dev")).entryList({ QStringLiteral("video*") }, QDir::System | QDir::Files);
    for (const QString& name : names) {
        CameraNode node;
        const QByteArray path = QByteArray("/dev/") + name.toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            node.openError = errno;
        } else {
            v4l2_capability capability {};
            if (::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0) {
                const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                                       : capability.capabilities;
                node.isCapture = caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE);
            }
            ::close(fd);
        }
        nodes.append(node);
    }
    return nodes;
}

CaptureAuthorization LinuxPermissionSystem::authorizationStatus(CaptureMedia media)
{
    if (media == CaptureMedia::video)
        return cameraAuthorization(probeCameraNodes());
    SoundServerProbe probe;
    try {
        probe.inputs = pulseInputSourceCount();
    } catch (const SystemError& error) {
        probe.error = int(error.code());
    }
    return microphoneAuthorization(probe);
}

CaptureAuthorization LinuxPermissionSystem::microphoneAuthorization(const SoundServerProbe& probe)
{
    // A server that refuses this user is a denial to repair. Monitors of outputs alone are no
    // microphone, and no server is none either: nothing the user allows brings one.
    if (probe.error == PA_ERR_ACCESS)
        return CaptureAuthorization::denied;
    return probe.error == 0 && probe.inputs > 0 ? CaptureAuthorization::authorized : CaptureAuthorization::restricted;
}

bool LinuxPermissionSystem::requestAccess(CaptureMedia media)
{
    return authorizationStatus(media) == CaptureAuthorization::authorized;
}

// Linux has no application-wide record permission apart from the device itself.
bool LinuxPermissionSystem::recordPermissionGranted() { return false; }
bool LinuxPermissionSystem::requestRecordPermission() { return false; }

QString LinuxPermissionSystem::applicationPath()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

} // namespace velotrine
