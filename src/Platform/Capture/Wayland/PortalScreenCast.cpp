#include "Platform/Capture/Wayland/PortalScreenCast.h"

#include "Core/Utilities/SystemError.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace velotrine {

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kScreenCast = "org.freedesktop.portal.ScreenCast";

enum : std::uint32_t { kSourceMonitor = 1, kSourceWindow = 2 };
enum : std::uint32_t { kResponseSuccess = 0, kResponseCancelled = 1 };
constexpr std::uint32_t kPersistUntilRevoked = 2;

SystemError portalError(const QString& message, long long code = 0)
{
    return SystemError(QString::fromLatin1(PortalScreenCast::errorDomain), code, message);
}

QVariant screenCastProperty(const QDBusConnection& bus, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
        QString::fromLatin1(kPortalPath), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kScreenCast) << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// One stream of Start's "streams" (a(ua{sv})): its node, position and size.
QList<PortalScreenCastStream> decodeStreams(const QVariant& value)
{
    QList<PortalScreenCastStream> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        PortalScreenCastStream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.nodeID >> properties;
        argument.endStructure();
        auto pair = [&](const char* key) -> std::optional<QPoint> {
            const QVariant entry = properties.value(QString::fromLatin1(key));
            if (!entry.canConvert<QDBusArgument>())
                return std::nullopt;
            const QDBusArgument inner = entry.value<QDBusArgument>();
            int first = 0, second = 0;
            inner.beginStructure();
            inner >> first >> second;
            inner.endStructure();
            return QPoint(first, second);
        };
        if (const auto position = pair("position"))
            stream.position = *position;
        if (const auto size = pair("size"))
            stream.size = QSize(size->x(), size->y());
        streams.append(stream);
    }
    argument.endArray();
    return streams;
}

// Waits for the Response of one portal request. The handler is subscribed before the call
// goes out, so an answer that comes at once is not missed.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    PortalRequest(QDBusConnection bus, const QString& path)
        : m_bus(std::move(bus))
        , m_path(path)
    {
        m_bus.connect(QString::fromLatin1(kPortalService), m_path, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    }
    ~PortalRequest() override
    {
        m_bus.disconnect(QString::fromLatin1(kPortalService), m_path, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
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

bool isScreenChoiceCancelled(const SystemError& error)
{
    return error.domain() == QLatin1String(PortalScreenCast::errorDomain) && error.code() == kResponseCancelled;
}

PortalCursorMode preferredCursorMode(std::uint32_t availableModes)
{
    if (availableModes & std::uint32_t(PortalCursorMode::embedded))
        return PortalCursorMode::embedded;
    if (availableModes & std::uint32_t(PortalCursorMode::metadata))
        return PortalCursorMode::metadata;
    return PortalCursorMode::hidden;
}

bool PortalScreenCast::isAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && screenCastProperty(bus, QStringLiteral("version")).toUInt() > 0;
}

std::unique_ptr<PortalScreenCast> PortalScreenCast::open(const PortalScreenCastOptions& options)
{
    std::unique_ptr<PortalScreenCast> cast(new PortalScreenCast);
    cast->run(options);
    return cast;
}

PortalScreenCast::~PortalScreenCast()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_session.isEmpty()) {
        const QDBusMessage close = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), m_session,
            QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
        QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
    }
}

int PortalScreenCast::takePipeWireDescriptor()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

void PortalScreenCast::run(const PortalScreenCastOptions& options)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw portalError(QStringLiteral("There is no session bus, so the desktop cannot share the screen"));
    const std::uint32_t version = screenCastProperty(bus, QStringLiteral("version")).toUInt();
    if (version == 0)
        throw portalError(QStringLiteral("The desktop has no screen-sharing portal: install xdg-desktop-portal and "
                                         "the portal of your desktop (xdg-desktop-portal-gnome, -kde or -wlr)"));
    const std::uint32_t sourceTypes = screenCastProperty(bus, QStringLiteral("AvailableSourceTypes")).toUInt();
    const std::uint32_t cursorModes = screenCastProperty(bus, QStringLiteral("AvailableCursorModes")).toUInt();
    const std::uint32_t wanted = options.window ? kSourceWindow : kSourceMonitor;
    if (!(sourceTypes & wanted))
        throw portalError(options.window ? QStringLiteral("This desktop cannot share a single window")
                                         : QStringLiteral("This desktop cannot share a whole screen"));
    m_cursorMode = preferredCursorMode(cursorModes);

    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    QDBusInterface portal(
        QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), QString::fromLatin1(kScreenCast), bus);

    // Every step answers through a Request object whose path the handle token fixes.
    auto step
        = [&](const QString& method, QList<QVariant> arguments, QVariantMap stepOptions, int timeoutMs) -> QVariantMap {
        const QString token = QStringLiteral("zephyrcut%1_%2").arg(::getpid()).arg(++m_requests);
        stepOptions.insert(QStringLiteral("handle_token"), token);
        PortalRequest request(bus, QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));
        arguments.append(stepOptions);
        const QDBusMessage reply = portal.callWithArgumentList(QDBus::Block, method, arguments);
        if (reply.type() == QDBusMessage::ErrorMessage)
            throw portalError(
                QStringLiteral("The screen-sharing portal refused %1: %2").arg(method, reply.errorMessage()));
        if (!request.wait(timeoutMs))
            throw portalError(QStringLiteral("The screen-sharing portal did not answer %1").arg(method));
        if (request.code == kResponseCancelled)
            throw portalError(QStringLiteral("No screen was chosen"), kResponseCancelled);
        if (request.code != kResponseSuccess)
            throw portalError(QStringLiteral("The screen-sharing portal ended %1").arg(method), request.code);
        return request.results;
    };

    const QVariantMap created = step(QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), QStringLiteral("zephyrcut%1").arg(::getpid()) } },
        options.stepTimeoutMs);
    m_session = created.value(QStringLiteral("session_handle")).toString();
    if (m_session.isEmpty())
        throw portalError(QStringLiteral("The screen-sharing portal made no session"));
    const QDBusObjectPath session(m_session);

    const QString storedToken = options.loadRestoreToken ? options.loadRestoreToken() : QString();
    auto selectAndStart = [&](const QString& restoreToken) {
        QVariantMap select {
            { QStringLiteral("types"), QVariant::fromValue(wanted) },
            { QStringLiteral("multiple"), false },
            { QStringLiteral("cursor_mode"), QVariant::fromValue(std::uint32_t(m_cursorMode)) },
        };
        if (version >= 4) {
            select.insert(QStringLiteral("persist_mode"), QVariant::fromValue(kPersistUntilRevoked));
            if (!restoreToken.isEmpty())
                select.insert(QStringLiteral("restore_token"), restoreToken);
        }
        step(QStringLiteral("SelectSources"), { QVariant::fromValue(session) }, select, options.stepTimeoutMs);
        return step(QStringLiteral("Start"), { QVariant::fromValue(session), QString() }, {}, options.choiceTimeoutMs);
    };
    QVariantMap started;
    try {
        started = selectAndStart(storedToken);
    } catch (const SystemError& error) {
        // A token the desktop no longer honours: forget it and ask once more, never again.
        if (storedToken.isEmpty() || error.code() == kResponseCancelled)
            throw;
        if (options.saveRestoreToken)
            options.saveRestoreToken({});
        started = selectAndStart({});
    }
    const QList<PortalScreenCastStream> streams = decodeStreams(started.value(QStringLiteral("streams")));
    if (streams.isEmpty())
        throw portalError(QStringLiteral("No screen was chosen"), kResponseCancelled);
    m_stream = streams.constFirst();
    if (options.saveRestoreToken && started.contains(QStringLiteral("restore_token")))
        options.saveRestoreToken(started.value(QStringLiteral("restore_token")).toString());

    const QDBusReply<QDBusUnixFileDescriptor> remote
        = portal.call(QStringLiteral("OpenPipeWireRemote"), QVariant::fromValue(session), QVariantMap());
    if (!remote.isValid() || !remote.value().isValid())
        throw portalError(QStringLiteral("The screen-sharing portal gave no PipeWire connection"));
    m_descriptor = ::fcntl(remote.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    if (m_descriptor < 0)
        throw portalError(QStringLiteral("The PipeWire connection could not be kept"), errno);
}

} // namespace velotrine

#include "PortalScreenCast.moc"
