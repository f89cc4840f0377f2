#pragma once

#include <QProcess>
#include <QString>

namespace velotrine::test {

// A private D-Bus session bus (dbus-daemon --session) for the life of the object, so tests
// never take names on the developer's own bus. `address()` is empty when dbus-daemon is not
// installed or does not start; the test then skips (VELOTRINE_SKIP_WITHOUT).
class SessionBusDaemon {
public:
    SessionBusDaemon();
    ~SessionBusDaemon();
    SessionBusDaemon(const SessionBusDaemon&) = delete;
    SessionBusDaemon& operator=(const SessionBusDaemon&) = delete;

    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace velotrine::test
