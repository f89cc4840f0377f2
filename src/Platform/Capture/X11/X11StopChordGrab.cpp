#include "Platform/Capture/X11/X11StopChordGrab.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>

namespace velotrine {

namespace {

constexpr xcb_keysym_t kLowerS = 0x0073; // XK_s
constexpr xcb_keysym_t kUpperS = 0x0053; // XK_S
constexpr std::uint16_t kChordModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
// Caps Lock and Num Lock (Mod2 in every common keymap) do not change the chord.
constexpr std::uint16_t kLockVariants[] = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };

// The keys whose unshifted symbol is s: the chord follows the layout, not a key position.
std::vector<xcb_keycode_t> keysGivingS(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    const auto mapping = xcb::reply(
        xcb_get_keyboard_mapping_reply, connection, xcb_get_keyboard_mapping(connection, first, std::uint8_t(count)));
    std::vector<xcb_keycode_t> keys;
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return keys;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int i = 0; i < count; ++i) {
        const xcb_keysym_t symbol = symbols[i * mapping->keysyms_per_keycode];
        if (symbol == kLowerS || symbol == kUpperS)
            keys.push_back(xcb_keycode_t(first + i));
    }
    return keys;
}

} // namespace

X11StopChordGrab::X11StopChordGrab(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

X11StopChordGrab::~X11StopChordGrab() { disarm(); }

bool X11StopChordGrab::arm(std::function<void()> onChord)
{
    disarm();
    int screenNumber = 0;
    xcb::Connection connection
        = xcb::connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb::screenOf(connection.get(), screenNumber);
    if (!screen)
        return false;
    const std::vector<xcb_keycode_t> keys = keysGivingS(connection.get());
    if (keys.empty())
        return false;
    std::vector<xcb_void_cookie_t> grabs;
    for (xcb_keycode_t key : keys)
        for (std::uint16_t lock : kLockVariants)
            grabs.push_back(xcb_grab_key_checked(connection.get(), 0, screen->root, kChordModifiers | lock, key,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
    bool granted = true;
    for (const auto cookie : grabs)
        if (xcb::Owned<xcb_generic_error_t> error { xcb_request_check(connection.get(), cookie) })
            granted = false; // BadAccess: another client holds the chord
    if (!granted)
        return false; // closing the connection releases the grabs that were made

    m_connection = std::move(connection);
    m_root = screen->root;
    m_keycodes = keys;
    m_onChord = std::make_shared<std::function<void()>>(std::move(onChord));
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
    return true;
}

void X11StopChordGrab::disarm()
{
    if (m_onChord)
        *m_onChord = nullptr;
    m_onChord.reset();
    m_notifier.reset();
    if (m_connection) {
        for (xcb_keycode_t key : m_keycodes)
            for (std::uint16_t lock : kLockVariants)
                xcb_ungrab_key(m_connection.get(), key, m_root, kChordModifiers | lock);
        // The server may notice the hang-up before it reads what is still in the socket and
        // drop it: the replay of the press that stopped us would be lost, and the window with
        // the focus would get only the key's release. A round trip has the server take all.
        xcb::reply(xcb_get_input_focus_reply, m_connection.get(), xcb_get_input_focus(m_connection.get()));
        m_connection.reset();
    }
    m_keycodes.clear();
}

void X11StopChordGrab::readEvents()
{
    if (!m_connection)
        return;
    xcb_connection_t* connection = m_connection.get();
    while (xcb::Event event { xcb_poll_for_event(connection) }) {
        const std::uint8_t type = xcb::eventType(event.get());
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            // Thaw the keyboard first and hand the press on to the focused window.
            xcb_allow_events(connection, XCB_ALLOW_REPLAY_KEYBOARD, press->time);
            xcb_flush(connection);
            // The handler runs after this one returns, and only if the grab is still armed then.
            std::weak_ptr<std::function<void()>> handler = m_onChord;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [handler] {
                    const auto onChord = handler.lock();
                    if (!onChord || !*onChord)
                        return;
                    // A copy runs: the handler may disarm, which empties the stored one.
                    const std::function<void()> call = *onChord;
                    call();
                },
                Qt::QueuedConnection);
        } else if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event.get());
            xcb_allow_events(connection, XCB_ALLOW_REPLAY_KEYBOARD, release->time);
            xcb_flush(connection);
        }
    }
    if (xcb_connection_has_error(connection))
        m_notifier->setEnabled(false);
}

} // namespace velotrine
