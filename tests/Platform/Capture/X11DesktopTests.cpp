// The X11 desktop services of a recording start: shareable windows and displays, the stop
// chord grab and the pointer hide, against a private Xvfb.

#include "Platform/Capture/X11/X11ShareableContent.h"
#include "Platform/Capture/X11/X11StopChordGrab.h"
#include "Platform/Capture/X11/X11SystemCursor.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>

namespace velotrine {
namespace {

void markManaged(test::XvfbServer& server, xcb_window_t window)
{
    const std::uint32_t state[] = { 1, 0 }; // NormalState, no icon
    server.setProperty(window, "WM_STATE", server.atom("WM_STATE"), 32, state, 2);
}

void name(test::XvfbServer& server, xcb_window_t window, const QByteArray& utf8, const QByteArray& windowClass,
    std::uint32_t pid)
{
    server.setProperty(window, "_NET_WM_NAME", server.atom("UTF8_STRING"), 8, utf8.constData(), int(utf8.size()));
    server.setProperty(window, "WM_CLASS", XCB_ATOM_STRING, 8, windowClass.constData(), int(windowClass.size()));
    server.setProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
}

TEST(X11ShareableContent, listsManagedWindowsWithTheirNamesAndApplications)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const xcb_window_t editor = server.createWindow(10, 20, 300, 200, 0xff0000);
    markManaged(server, editor);
    name(server, editor, QByteArray("Éditeur ✓"), QByteArray("editor\0Editor\0", 14), 4321);
    const xcb_window_t legacy = server.createWindow(400, 50, 120, 90, 0x00ff00);
    markManaged(server, legacy);
    server.setProperty(legacy, "WM_NAME", XCB_ATOM_STRING, 8, "plain", 5);
    const xcb_window_t dock = server.createWindow(0, 690, 1280, 30, 0x0000ff);
    markManaged(server, dock);
    const xcb_atom_t dockType = server.atom("_NET_WM_WINDOW_TYPE_DOCK");
    server.setProperty(dock, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &dockType, 1);
    const xcb_window_t hidden = server.createWindow(600, 300, 50, 50, 0xffffff);
    markManaged(server, hidden);
    server.unmapWindow(hidden);
    server.createWindow(700, 400, 60, 60, 0x808080); // a menu or tooltip: not managed

    X11ShareableContent source(server.displayName());
    const ShareableContentSnapshot all = source.current(true, false);
    ASSERT_EQ(all.displays.size(), 1);
    EXPECT_EQ(all.displays[0].frame, QRectF(0, 0, 1280, 720));
    EXPECT_EQ(all.displays[0].width, 1280);
    QList<std::uint32_t> ids;
    for (const ShareableWindow& window : all.windows)
        ids.append(window.windowID);
    // Front to back: the last mapped first; no dock, no unmanaged window.
    EXPECT_EQ(ids, (QList<std::uint32_t> { hidden, legacy, editor }));
    const ShareableWindow* first = all.window(editor);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title, QStringLiteral("Éditeur ✓"));
    ASSERT_TRUE(first->owningApplication);
    EXPECT_EQ(first->owningApplication->applicationName, "Editor");
    EXPECT_EQ(first->owningApplication->bundleIdentifier, "editor");
    EXPECT_EQ(first->owningApplication->processID, 4321);
    EXPECT_EQ(first->frame, QRectF(10, 20, 300, 200));
    EXPECT_TRUE(first->isOnScreen);
    EXPECT_EQ(all.window(legacy)->title, QStringLiteral("plain"));
    EXPECT_FALSE(all.window(legacy)->owningApplication);
    EXPECT_FALSE(all.window(hidden)->isOnScreen);

    const ShareableContentSnapshot visible = source.current(true, true);
    EXPECT_EQ(visible.windows.size(), 2);
    EXPECT_EQ(visible.window(hidden), nullptr);
}

TEST(X11ShareableContent, followsTheWindowManagersStackingListAndFrameExtents)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const xcb_window_t back = server.createWindow(10, 10, 200, 100, 0xff0000);
    const xcb_window_t front = server.createWindow(50, 60, 300, 150, 0x00ff00);
    const xcb_window_t unlisted = server.createWindow(500, 60, 300, 150, 0x0000ff);
    markManaged(server, unlisted);
    const std::uint32_t stacking[] = { back, front };
    server.setProperty(server.root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 32, stacking, 2);
    const std::uint32_t extents[] = { 2, 3, 24, 4 }; // left, right, top, bottom
    server.setProperty(front, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 32, extents, 4);

    const ShareableContentSnapshot content = X11ShareableContent(server.displayName()).current(true, false);
    ASSERT_EQ(content.windows.size(), 2);
    EXPECT_EQ(content.windows[0].windowID, front);
    EXPECT_EQ(content.windows[1].windowID, back);
    EXPECT_EQ(content.windows[0].frame, QRectF(50, 60, 300, 150));
    EXPECT_EQ(content.windows[0].outerFrame, QRectF(48, 36, 305, 178));
    EXPECT_EQ(content.windows[1].outerFrame, content.windows[1].frame);
    EXPECT_FALSE(content.windows[0].title); // no name at all
}

// Sends keys through XTEST, as a user's keyboard would.
bool sendKeys(const test::XvfbServer& server, const QStringList& keys)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        return false;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
    process.setProcessEnvironment(environment);
    process.start(xdotool, QStringList { QStringLiteral("key") } + keys);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

void processEventsFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The key presses the focused client received: (keycode, modifier state).
QList<std::pair<int, int>> pressesOf(test::XvfbServer& server)
{
    server.sync();
    QList<std::pair<int, int>> presses;
    while (xcb::Event event { xcb_poll_for_event(server.connection()) }) {
        if (xcb::eventType(event.get()) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            presses.append({ press->detail, press->state });
        }
    }
    return presses;
}

// The keys the server's modifier map names (Shift, Control, Alt, Caps Lock, ...).
QSet<int> modifierKeys(test::XvfbServer& server)
{
    const auto map = xcb::reply(
        xcb_get_modifier_mapping_reply, server.connection(), xcb_get_modifier_mapping(server.connection()));
    QSet<int> keys;
    if (!map)
        return keys;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    for (int i = 0; i < xcb_get_modifier_mapping_keycodes_length(map.get()); ++i)
        if (codes[i] != 0)
            keys.insert(codes[i]);
    return keys;
}

TEST(X11ShareableContent, readsTheWindowTypeTheHiddenStateAndTheWorkspace)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const std::uint32_t currentDesktop = 1;
    server.setProperty(server.root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, 32, &currentDesktop, 1);
    const auto make = [&](int x, const char* type, std::optional<std::uint32_t> desktop, const char* state) {
        const xcb_window_t window = server.createManagedWindow({ x, 10, 100, 100 }, 0x808080, "a", "A", "Title");
        if (type) {
            const xcb_atom_t atom = server.atom(type);
            server.setProperty(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &atom, 1);
        }
        if (desktop)
            server.setProperty(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 32, &*desktop, 1);
        if (state) {
            const xcb_atom_t atoms[] = { server.atom("_NET_WM_STATE_ABOVE"), server.atom(state) };
            server.setProperty(window, "_NET_WM_STATE", XCB_ATOM_ATOM, 32, atoms, 2);
        }
        return window;
    };
    const xcb_window_t plain = make(0, nullptr, std::nullopt, nullptr);
    const xcb_window_t dialog = make(110, "_NET_WM_WINDOW_TYPE_DIALOG", 1, nullptr);
    const xcb_window_t utility = make(220, "_NET_WM_WINDOW_TYPE_UTILITY", 0, nullptr);
    const xcb_window_t sticky = make(330, "_NET_WM_WINDOW_TYPE_NORMAL", 0xFFFFFFFFu, "_NET_WM_STATE_HIDDEN");

    const ShareableContentSnapshot content = X11ShareableContent(server.displayName()).current(true, true);
    struct Case {
        xcb_window_t window;
        ShareableWindowType type;
        bool hidden;
        bool onCurrentDesktop;
        const char* what;
    };
    const Case cases[] = {
        { plain, ShareableWindowType::unspecified, false, true, "no properties" },
        { dialog, ShareableWindowType::dialog, false, true, "a dialog on the current workspace" },
        { utility, ShareableWindowType::other, false, false, "a utility window on another workspace" },
        { sticky, ShareableWindowType::normal, true, true, "hidden, on every workspace" },
    };
    for (const Case& c : cases) {
        const ShareableWindow* window = content.window(c.window);
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(window->windowType, c.type) << c.what;
        EXPECT_EQ(window->isHidden, c.hidden) << c.what;
        EXPECT_EQ(window->isOnCurrentDesktop, c.onCurrentDesktop) << c.what;
    }
}

TEST(X11StopChordGrab, runsTheHandlerOnceAndTheFocusedClientStillGetsTheKey)
{
    test::XvfbServer server(QSize(640, 480));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not available");
    const xcb_window_t focused = server.createWindow(0, 0, 640, 480, 0x202020);
    const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
    xcb_change_window_attributes(server.connection(), focused, XCB_CW_EVENT_MASK, &mask);
    xcb_set_input_focus(server.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, focused, XCB_CURRENT_TIME);
    server.sync();

    X11StopChordGrab grab(server.displayName());
    int stops = 0;
    ASSERT_TRUE(grab.arm([&stops] { ++stops; }));
    const QSet<int> modifiers = modifierKeys(server);
    ASSERT_FALSE(modifiers.isEmpty());
    struct Case {
        QStringList keys;
        int stops;
        int controlShiftPresses; // presses of the letter the client saw with Ctrl+Shift alone
    };
    const Case cases[] = {
        { { QStringLiteral("ctrl+shift+s") }, 1, 1 },
        { { QStringLiteral("ctrl+s") }, 0, 0 },
        { { QStringLiteral("ctrl+alt+shift+s") }, 0, 0 },
        { { QStringLiteral("super+ctrl+shift+s") }, 0, 0 },
        { { QStringLiteral("Caps_Lock"), QStringLiteral("ctrl+shift+s"), QStringLiteral("Caps_Lock") }, 1, 1 },
    };
    for (const Case& entry : cases) {
        pressesOf(server);
        stops = 0;
        ASSERT_TRUE(sendKeys(server, entry.keys));
        processEventsFor(std::chrono::milliseconds(entry.stops ? 400 : 200));
        for (int i = 0; i < 300 && stops < entry.stops; ++i)
            processEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(stops, entry.stops) << entry.keys.join(' ').toStdString();
        // The letter's own presses: the presses of Shift or Alt within the chord do not count.
        int chordPresses = 0;
        int letterPresses = 0;
        for (const auto& [keycode, state] : pressesOf(server)) {
            if (modifiers.contains(keycode))
                continue;
            ++letterPresses;
            const bool control = state & XCB_MOD_MASK_CONTROL;
            const bool shift = state & XCB_MOD_MASK_SHIFT;
            if (control && shift && !(state & XCB_MOD_MASK_1) && !(state & XCB_MOD_MASK_4))
                ++chordPresses;
        }
        EXPECT_GE(chordPresses, entry.controlShiftPresses) << entry.keys.join(' ').toStdString();
        EXPECT_GE(letterPresses, 1) << "the client lost " << entry.keys.join(' ').toStdString();
    }

    // Disarmed, the chord reaches the client and nothing else.
    grab.disarm();
    stops = 0;
    ASSERT_TRUE(sendKeys(server, { QStringLiteral("ctrl+shift+s") }));
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(pressesOf(server).isEmpty());
}

// A window of its own connection, mapped for the window manager to frame and focus, that
// keeps the key presses and releases it receives.
class KeyLoggingClient {
public:
    struct Key {
        bool press = false;
        int keycode = 0;
        int state = 0;
        bool operator==(const Key&) const = default;
    };

    explicit KeyLoggingClient(const QByteArray& displayName)
        : m_connection(xcb::connect(displayName.constData()))
    {
        xcb_connection_t* connection = m_connection.get();
        const xcb_screen_t* screen = xcb::screenOf(connection, 0);
        m_window = xcb_generate_id(connection);
        const std::uint32_t values[] = { 0x305030, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE };
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 40, 40, 400, 300, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const QByteArray title("key logger");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
            std::uint32_t(title.size()), title.constData());
        xcb_map_window(connection, m_window);
        xcb_flush(connection);
    }

    bool hasFocus() const
    {
        const auto focus
            = xcb::reply(xcb_get_input_focus_reply, m_connection.get(), xcb_get_input_focus(m_connection.get()));
        return focus && focus->focus == m_window;
    }

    // The keys received so far, oldest first.
    const QList<Key>& keys()
    {
        while (xcb::Event event { xcb_poll_for_event(m_connection.get()) }) {
            const std::uint8_t type = xcb::eventType(event.get());
            if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
                continue;
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            m_keys.append({ type == XCB_KEY_PRESS, key->detail, key->state });
        }
        return m_keys;
    }
    // Forgets the keys received so far.
    void clear()
    {
        keys();
        m_keys.clear();
    }

private:
    xcb::Connection m_connection;
    xcb_window_t m_window = 0;
    QList<Key> m_keys;
};

std::string describe(const QList<KeyLoggingClient::Key>& keys)
{
    std::string text;
    for (const KeyLoggingClient::Key& key : keys)
        text += (key.press ? " press " : " release ") + std::to_string(key.keycode) + "/" + std::to_string(key.state);
    return text;
}

TEST(X11StopChordGrab, underAWindowManagerTheWindowInFrontGetsTheChordAsIfNothingWatched)
{
    test::XvfbServer server(QSize(640, 480));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not available");
    if (!server.startWindowManager())
        VELOTRINE_SKIP_WITHOUT("openbox is not available");
    KeyLoggingClient client(server.displayName());
    ASSERT_TRUE(test::waitUntil([&client] { return client.hasFocus(); }, 60000))
        << "the window manager focused no window";

    // What the window in front gets of the chord when nothing watches it: presses of Ctrl,
    // Shift and S and their releases.
    ASSERT_TRUE(sendKeys(server, { QStringLiteral("ctrl+shift+s") }));
    ASSERT_TRUE(test::waitUntil([&client] { return client.keys().size() >= 6; }, 60000)) << describe(client.keys());
    const QList<KeyLoggingClient::Key> unwatched = client.keys();

    // Each take arms the grab, and the chord's handler disarms it at once, as the
    // application's stop does. A lost key shows only now and then: several takes.
    X11StopChordGrab grab(server.displayName());
    int stops = 0;
    for (int take = 1; take <= 40; ++take) {
        client.clear();
        ASSERT_TRUE(grab.arm([&stops, &grab] {
            ++stops;
            grab.disarm();
        }));
        ASSERT_TRUE(sendKeys(server, { QStringLiteral("ctrl+shift+s") }));
        // The chord ends with the key released last; a key lost before it shows then.
        const bool stoppedAndDelivered = test::waitUntil(
            [&] { return stops == take && !client.keys().isEmpty() && client.keys().last() == unwatched.last(); },
            60000);
        ASSERT_TRUE(stoppedAndDelivered) << "take " << take << ": " << stops << " stops," << describe(client.keys());
        ASSERT_EQ(client.keys(), unwatched)
            << "take " << take << ":" << describe(client.keys()) << " instead of" << describe(unwatched);
    }
}

TEST(X11StopChordGrab, aChordHeldByAnotherClientIsNotArmed)
{
    test::XvfbServer server(QSize(320, 240));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    X11StopChordGrab first(server.displayName());
    ASSERT_TRUE(first.arm([] {}));
    X11StopChordGrab second(server.displayName());
    EXPECT_FALSE(second.arm([] {}));
    first.disarm();
    EXPECT_TRUE(second.arm([] {}));
}

TEST(X11SystemCursor, hidesUntilShownAndShowWithoutHideDoesNothing)
{
    test::XvfbServer server(QSize(320, 240));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    X11SystemCursor cursor(server.displayName());
    cursor.showCursor(); // nothing hidden: no request, no failure
    EXPECT_TRUE(cursor.hideCursor());
    EXPECT_TRUE(cursor.hideCursor()); // still one hide
    cursor.showCursor();
    EXPECT_TRUE(cursor.hideCursor());
    X11SystemCursor nowhere(QByteArray(":999"));
    EXPECT_FALSE(nowhere.hideCursor());
}

} // namespace
} // namespace velotrine
