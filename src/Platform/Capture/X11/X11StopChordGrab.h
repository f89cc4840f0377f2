#pragma once

#include "Platform/Capture/StopChordGrab.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QByteArray>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace velotrine {

// A passive grab of Ctrl+Shift+S on the root window, for every key that gives "s" in the
// current keymap and with the Caps Lock and Num Lock variants. The grab freezes the keyboard
// on a press; the press is then replayed (AllowEvents ReplayKeyboard), so the window with
// the focus receives it as if nothing had grabbed it. Events are read on the main thread
// through the connection's socket.
class X11StopChordGrab final : public StopChordGrab {
public:
    explicit X11StopChordGrab(QByteArray displayName = {});
    ~X11StopChordGrab() override;

    bool arm(std::function<void()> onChord) override;
    void disarm() override;

private:
    void readEvents();

    QByteArray m_displayName;
    xcb::Connection m_connection;
    xcb_window_t m_root = 0;
    std::vector<xcb_keycode_t> m_keycodes;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::shared_ptr<std::function<void()>> m_onChord; // emptied by disarm
};

} // namespace velotrine
