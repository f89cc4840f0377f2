#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>

namespace velotrine {

class SystemError;

// One interface of the desktop portal (org.freedesktop.portal.Desktop) on a bus, and its
// calls that answer through a Request object's Response signal. The calls wait in a local
// event loop, so the thread needs one (the main thread).
class DesktopPortal {
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    enum : std::uint32_t { kResponseSuccess = 0, kResponseCancelled = 1 };

    // `what` names the portal in the errors ("screen-sharing portal"); errors carry `errorDomain`.
    DesktopPortal(QDBusConnection bus, QString interface, QString what, QString errorDomain);

    const QDBusConnection& bus() const { return m_bus; }
    const QString& interface() const { return m_interface; }

    // A property of the interface; invalid when the portal or the interface is missing.
    QVariant property(const QString& name) const;

    // Calls `method` with `arguments` and `options` (plus a fresh handle token) and waits for
    // its Response. Throws SystemError: refused, not answered within `timeoutMs`, ended;
    // a cancel by the user throws `cancelMessage` with the code kResponseCancelled.
    QVariantMap request(const QString& method, QList<QVariant> arguments, QVariantMap options, int timeoutMs,
        const QString& cancelMessage);

    // A token for a session handle, unique in this process.
    QString sessionToken();

    SystemError error(const QString& message, long long code = 0) const;

private:
    QDBusConnection m_bus;
    QString m_interface;
    QString m_what;
    QString m_errorDomain;
    int m_requests = 0;
};

} // namespace velotrine
