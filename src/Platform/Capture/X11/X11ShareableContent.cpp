#include "Platform/Capture/X11/X11ShareableContent.h"

#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/X11/X11CaptureScreens.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QFile>

#include <xcb/randr.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace velotrine {

namespace {

enum Atom {
    netClientListStacking,
    netClientList,
    netWmName,
    netWmPid,
    netWmWindowType,
    netWmWindowTypeDock,
    netWmWindowTypeDesktop,
    netWmWindowTypeNormal,
    netWmWindowTypeDialog,
    netWmState,
    netWmStateHidden,
    netWmDesktop,
    netCurrentDesktop,
    netFrameExtents,
    utf8String,
    wmState,
    atomCount
};

constexpr std::array<const char*, atomCount> kAtomNames = {
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CLIENT_LIST",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_DESKTOP",
    "_NET_CURRENT_DESKTOP",
    "_NET_FRAME_EXTENTS",
    "UTF8_STRING",
    "WM_STATE",
};

using Atoms = std::array<xcb_atom_t, atomCount>;

Atoms internAtoms(xcb_connection_t* connection)
{
    std::array<xcb_intern_atom_cookie_t, atomCount> cookies {};
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    Atoms atoms {};
    for (int i = 0; i < atomCount; ++i) {
        const auto reply = xcb::reply(xcb_intern_atom_reply, connection, cookies[i]);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
    xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY, std::uint32_t longs = 1024)
{
    return xcb_get_property(connection, 0, window, property, type, 0, longs);
}

using PropertyReply = xcb::Owned<xcb_get_property_reply_t>;

PropertyReply takeProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    return xcb::reply(xcb_get_property_reply, connection, cookie);
}

template <typename T> std::vector<T> values(const PropertyReply& reply, int format)
{
    if (!reply || reply->format != format)
        return {};
    const T* data = static_cast<const T*>(xcb_get_property_value(reply.get()));
    return std::vector<T>(data, data + xcb_get_property_value_length(reply.get()) / int(sizeof(T)));
}

QByteArray bytes(const PropertyReply& reply)
{
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

QList<ShareableDisplay> displaysOf(const QList<CaptureScreen>& screens)
{
    QList<ShareableDisplay> displays;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const CaptureScreen& screen = screens[i];
        ShareableDisplay display;
        // A screen without an output is named by its place, so that ids stay distinct.
        display.displayID = screen.displayID.value_or(std::uint32_t(i + 1));
        display.frame = screen.frame;
        display.width = int(screen.frame.width() * screen.backingScale);
        display.height = int(screen.frame.height() * screen.backingScale);
        displays.append(display);
    }
    return displays;
}

// Top-level windows with WM_STATE when no window manager keeps a client list: a child of
// the root, or the first child of a frame that carries it. Bottom to top.
std::vector<xcb_window_t> managedTopLevels(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms)
{
    const auto tree = xcb::reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, root));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_property_cookie_t> states(count);
    for (int i = 0; i < count; ++i)
        states[i] = askProperty(connection, children[i], atoms[wmState], XCB_ATOM_ANY, 2);
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> frames;
    for (int i = 0; i < count; ++i) {
        const PropertyReply state = takeProperty(connection, states[i]);
        if (state && state->type != XCB_ATOM_NONE)
            found.push_back(children[i]);
        else
            frames.push_back(children[i]);
    }
    if (!found.empty() || frames.empty())
        return found;
    // A reparenting manager without EWMH: the clients sit one level down.
    std::vector<xcb_query_tree_cookie_t> trees(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        trees[i] = xcb_query_tree(connection, frames[i]);
    std::vector<xcb_window_t> candidates;
    for (auto cookie : trees) {
        const auto subtree = xcb::reply(xcb_query_tree_reply, connection, cookie);
        if (subtree && xcb_query_tree_children_length(subtree.get()) > 0)
            candidates.push_back(xcb_query_tree_children(subtree.get())[0]);
    }
    std::vector<xcb_get_property_cookie_t> inner(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        inner[i] = askProperty(connection, candidates[i], atoms[wmState], XCB_ATOM_ANY, 2);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const PropertyReply state = takeProperty(connection, inner[i]);
        if (state && state->type != XCB_ATOM_NONE)
            found.push_back(candidates[i]);
    }
    return found;
}

QString processName(std::int64_t pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

struct WindowRequests {
    xcb_get_property_cookie_t netName, name, pid, windowClass, type, state, desktop, extents;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
};

} // namespace

X11ShareableContent::X11ShareableContent(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

ShareableContentSnapshot X11ShareableContent::current(bool excludeDesktopWindows, bool onScreenWindowsOnly)
{
    int screenNumber = 0;
    const xcb::Connection connection
        = xcb::connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (!connection)
        throw SystemError(SystemError::x11Domain, 1, QStringLiteral("Cannot connect to the X server"));
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb::screenOf(c, screenNumber);
    if (!screen)
        throw SystemError(SystemError::x11Domain, 1, QStringLiteral("The X server has no such screen"));
    const xcb_window_t root = screen->root;

    ShareableContentSnapshot snapshot;
    snapshot.displays = displaysOf(x11CaptureScreens(c, *screen));

    const Atoms atoms = internAtoms(c);
    const auto stackingCookie = askProperty(c, root, atoms[netClientListStacking], XCB_ATOM_WINDOW, 65536);
    const auto listCookie = askProperty(c, root, atoms[netClientList], XCB_ATOM_WINDOW, 65536);
    const auto currentDesktopCookie = askProperty(c, root, atoms[netCurrentDesktop], XCB_ATOM_CARDINAL, 1);
    std::vector<xcb_window_t> clients = values<xcb_window_t>(takeProperty(c, stackingCookie), 32);
    std::vector<xcb_window_t> listed = values<xcb_window_t>(takeProperty(c, listCookie), 32);
    const std::vector<std::uint32_t> currentDesktop = values<std::uint32_t>(takeProperty(c, currentDesktopCookie), 32);
    if (clients.empty())
        clients = std::move(listed);
    if (clients.empty())
        clients = managedTopLevels(c, root, atoms);
    std::reverse(clients.begin(), clients.end()); // front to back

    std::vector<WindowRequests> requests(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const xcb_window_t window = clients[i];
        WindowRequests& r = requests[i];
        r.netName = askProperty(c, window, atoms[netWmName], atoms[utf8String]);
        r.name = askProperty(c, window, XCB_ATOM_WM_NAME);
        r.pid = askProperty(c, window, atoms[netWmPid], XCB_ATOM_CARDINAL, 1);
        r.windowClass = askProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        r.type = askProperty(c, window, atoms[netWmWindowType], XCB_ATOM_ATOM, 32);
        r.state = askProperty(c, window, atoms[netWmState], XCB_ATOM_ATOM, 32);
        r.desktop = askProperty(c, window, atoms[netWmDesktop], XCB_ATOM_CARDINAL, 1);
        r.extents = askProperty(c, window, atoms[netFrameExtents], XCB_ATOM_CARDINAL, 4);
        r.attributes = xcb_get_window_attributes(c, window);
        r.geometry = xcb_get_geometry(c, window);
        r.origin = xcb_translate_coordinates(c, window, root, 0, 0);
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        WindowRequests& r = requests[i];
        const PropertyReply netName = takeProperty(c, r.netName);
        const PropertyReply name = takeProperty(c, r.name);
        const PropertyReply pid = takeProperty(c, r.pid);
        const PropertyReply windowClass = takeProperty(c, r.windowClass);
        const PropertyReply type = takeProperty(c, r.type);
        const PropertyReply state = takeProperty(c, r.state);
        const PropertyReply desktop = takeProperty(c, r.desktop);
        const PropertyReply extents = takeProperty(c, r.extents);
        const auto attributes = xcb::reply(xcb_get_window_attributes_reply, c, r.attributes);
        const auto geometry = xcb::reply(xcb_get_geometry_reply, c, r.geometry);
        const auto origin = xcb::reply(xcb_translate_coordinates_reply, c, r.origin);
        if (!attributes || !geometry || !origin)
            continue; // destroyed while it was being listed
        const std::vector<xcb_atom_t> types = values<xcb_atom_t>(type, 32);
        auto hasType = [&](xcb_atom_t atom) {
            return atom != XCB_ATOM_NONE && std::find(types.begin(), types.end(), atom) != types.end();
        };
        if (hasType(atoms[netWmWindowTypeDock]))
            continue;
        if (excludeDesktopWindows && hasType(atoms[netWmWindowTypeDesktop]))
            continue;
        const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (onScreenWindowsOnly && !viewable)
            continue;

        ShareableWindow window;
        window.windowID = clients[i];
        window.isOnScreen = viewable;
        if (hasType(atoms[netWmWindowTypeNormal]))
            window.windowType = ShareableWindowType::normal;
        else if (hasType(atoms[netWmWindowTypeDialog]))
            window.windowType = ShareableWindowType::dialog;
        else if (!types.empty())
            window.windowType = ShareableWindowType::other;
        const std::vector<xcb_atom_t> states = values<xcb_atom_t>(state, 32);
        window.isHidden = atoms[netWmStateHidden] != XCB_ATOM_NONE
            && std::find(states.begin(), states.end(), atoms[netWmStateHidden]) != states.end();
        // 0xFFFFFFFF: on every workspace. Without either property there are no workspaces.
        const std::vector<std::uint32_t> windowDesktop = values<std::uint32_t>(desktop, 32);
        if (!windowDesktop.empty() && !currentDesktop.empty() && windowDesktop.front() != 0xFFFFFFFFu)
            window.isOnCurrentDesktop = windowDesktop.front() == currentDesktop.front();
        const QByteArray utf8Name = bytes(netName);
        if (netName && netName->type != XCB_ATOM_NONE)
            window.title = QString::fromUtf8(utf8Name);
        else if (name && name->type != XCB_ATOM_NONE)
            window.title = QString::fromLatin1(bytes(name));
        window.frame = QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        window.outerFrame = window.frame;
        const std::vector<std::uint32_t> frameExtents = values<std::uint32_t>(extents, 32);
        if (frameExtents.size() == 4) // left, right, top, bottom
            window.outerFrame = window.frame.adjusted(
                -double(frameExtents[0]), -double(frameExtents[2]), double(frameExtents[1]), double(frameExtents[3]));

        // WM_CLASS is "instance\0class\0".
        const QList<QByteArray> classParts = bytes(windowClass).split('\0');
        const QString instance = QString::fromLocal8Bit(classParts.value(0));
        const QString className = QString::fromLocal8Bit(classParts.value(1));
        const std::vector<std::uint32_t> pids = values<std::uint32_t>(pid, 32);
        const std::int64_t processID = pids.empty() ? 0 : std::int64_t(pids.front());
        if (processID > 0 || !className.isEmpty() || !instance.isEmpty()) {
            ShareableApplication application;
            application.processID = processID;
            application.bundleIdentifier = instance;
            application.applicationName = !className.isEmpty() ? className
                : !instance.isEmpty()                          ? instance
                                                               : processName(processID);
            window.owningApplication = application;
        }
        snapshot.windows.append(std::move(window));
    }
    return snapshot;
}

} // namespace velotrine
