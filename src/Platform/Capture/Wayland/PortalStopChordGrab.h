#pragma once

#include "Platform/Capture/StopChordGrab.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace velotrine {

class PortalShortcutReceiver;

// The stop chord through the desktop portal's GlobalShortcuts interface, where Wayland lets
// no program grab a key: arm() makes a session and binds one shortcut with Ctrl+Shift+S as
// its preferred trigger (the desktop may ask the user, or let them pick another key), then
// listens for its Activated signal. arm() waits in a local event loop for the portal's
// answers, so it runs on the main thread. Disarming closes the session.
class PortalStopChordGrab final : public StopChordGrab {
public:
    static constexpr const char* shortcutID = "stop-recording";

    explicit PortalStopChordGrab(QDBusConnection bus = QDBusConnection::sessionBus(), int stepTimeoutMs = 10000,
        int bindTimeoutMs = 2 * 60 * 1000);
    ~PortalStopChordGrab() override;

    // False (with a log line) when the desktop has no GlobalShortcuts portal, refuses, or the
    // user declines the shortcut.
    bool arm(std::function<void()> onChord) override;
    void disarm() override;

    // True when the bus has a GlobalShortcuts portal.
    static bool isAvailable(const QDBusConnection& bus = QDBusConnection::sessionBus());

private:
    QDBusConnection m_bus;
    int m_stepTimeoutMs;
    int m_bindTimeoutMs;
    QString m_session;
    std::unique_ptr<PortalShortcutReceiver> m_receiver;
};

} // namespace velotrine
