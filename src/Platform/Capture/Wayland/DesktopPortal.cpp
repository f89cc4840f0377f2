#include "Platform/Capture/Wayland/DesktopPortal.h"

#include "Core/Utilities/SystemError.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <unistd.h>

namespace velotrine {

namespace {

// Tokens name request and session objects on the bus: unique in the process, whatever
// portal object asks.
std::atomic<int> portalTokenCounter { 0 };

QString nextPortalToken() { return QStringLiteral("zephyrcut%1_%2").arg(::getpid()).arg(++portalTokenCounter); }

// Waits for the Response of one portal request. The handler is subscribed before the call
// goes out, so an answer that comes at once is not missed.
class PortalResponseWait : public QObject {
    Q_OBJECT
public:
    PortalResponseWait(QDBusConnection bus, const QString& path)
        : m_bus(std::move(bus))
        , m_path(path)
    {
        m_bus.connect(QString::fromLatin1(DesktopPortal::service), m_path,
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
            SLOT(onResponse(uint, QVariantMap)));
    }
    ~PortalResponseWait() override
    {
        m_bus.disconnect(QString::fromLatin1(DesktopPortal::service), m_path,
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
            SLOT(onResponse(uint, QVariantMap)));
    }

    // False when no answer came within the time.
    bool wait(int timeoutMs)
    {
        if (m_answered)
            return true;
        QTimer::singleShot(timeoutMs, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        return m_answered;
    }

    std::uint32_t code = 0;
    QVariantMap results;

public Q_SLOTS:
    void onResponse(uint response, const QVariantMap& answer)
    {
        code = response;
        results = answer;
        m_answered = true;
        m_loop.quit();
    }

private:
    QDBusConnection m_bus;
    QString m_path;
    QEventLoop m_loop;
    bool m_answered = false;
};

} // namespace

DesktopPortal::DesktopPortal(QDBusConnection bus, QString interface, QString what, QString errorDomain)
    : m_bus(std::move(bus))
    , m_interface(std::move(interface))
    , m_what(std::move(what))
    , m_errorDomain(std::move(errorDomain))
{
}

SystemError DesktopPortal::error(const QString& message, long long code) const
{
    return SystemError(m_errorDomain, code, message);
}

QString DesktopPortal::sessionToken() { return nextPortalToken(); }

QVariant DesktopPortal::property(const QString& name) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << m_interface << name;
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariantMap DesktopPortal::request(
    const QString& method, QList<QVariant> arguments, QVariantMap options, int timeoutMs, const QString& cancelMessage)
{
    // Every request answers through a Request object whose path the handle token fixes.
    const QString sender = m_bus.baseService().mid(1).replace(u'.', u'_');
    const QString token = nextPortalToken();
    options.insert(QStringLiteral("handle_token"), token);
    PortalResponseWait response(
        m_bus, QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));
    QDBusMessage call
        = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path), m_interface, method);
    arguments.append(options);
    call.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw error(QStringLiteral("The %1 refused %2: %3").arg(m_what, method, reply.errorMessage()));
    if (!response.wait(timeoutMs))
        throw error(QStringLiteral("The %1 did not answer %2").arg(m_what, method));
    if (response.code == kResponseCancelled)
        throw error(cancelMessage, kResponseCancelled);
    if (response.code != kResponseSuccess)
        throw error(QStringLiteral("The %1 ended %2").arg(m_what, method), response.code);
    return response.results;
}

} // namespace velotrine

#include "DesktopPortal.moc"
