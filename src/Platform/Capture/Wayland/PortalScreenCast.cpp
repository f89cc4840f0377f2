#include "Platform/Capture/Wayland/PortalScreenCast.h"

#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/Wayland/DesktopPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace velotrine {

namespace {

constexpr auto kScreenCast = "org.freedesktop.portal.ScreenCast";

enum : std::uint32_t { kSourceMonitor = 1, kSourceWindow = 2 };
constexpr std::uint32_t kPersistUntilRevoked = 2;

DesktopPortal screenCastPortal(QDBusConnection bus)
{
    return DesktopPortal(std::move(bus), QString::fromLatin1(kScreenCast), QStringLiteral("screen-sharing portal"),
        QString::fromLatin1(PortalScreenCast::errorDomain));
}

QString noScreenChosen() { return QStringLiteral("No screen was chosen"); }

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

} // namespace

bool isScreenChoiceCancelled(const SystemError& error)
{
    return error.domain() == QLatin1String(PortalScreenCast::errorDomain)
        && error.code() == DesktopPortal::kResponseCancelled;
}

PortalCursorMode preferredCursorMode(std::uint32_t availableModes)
{
    if (availableModes & std::uint32_t(PortalCursorMode::metadata))
        return PortalCursorMode::metadata;
    if (availableModes & std::uint32_t(PortalCursorMode::embedded))
        return PortalCursorMode::embedded;
    return PortalCursorMode::hidden;
}

bool PortalScreenCast::isAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && screenCastPortal(bus).property(QStringLiteral("version")).toUInt() > 0;
}

std::unique_ptr<PortalScreenCast> PortalScreenCast::open(const PortalScreenCastOptions& options)
{
    std::unique_ptr<PortalScreenCast> cast(new PortalScreenCast);
    cast->run(options);
    return cast;
}

std::unique_ptr<PortalScreenCast> PortalScreenCast::adopt(
    const PortalScreenCastStream& stream, PortalCursorMode cursorMode, int descriptor)
{
    std::unique_ptr<PortalScreenCast> cast(new PortalScreenCast);
    cast->m_stream = stream;
    cast->m_cursorMode = cursorMode;
    cast->m_descriptor = descriptor;
    return cast;
}

PortalScreenCast::~PortalScreenCast()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_session.isEmpty()) {
        const QDBusMessage close = QDBusMessage::createMethodCall(QString::fromLatin1(DesktopPortal::service),
            m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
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
    DesktopPortal portal = screenCastPortal(QDBusConnection::sessionBus());
    if (!portal.bus().isConnected())
        throw portal.error(QStringLiteral("There is no session bus, so the desktop cannot share the screen"));
    const std::uint32_t version = portal.property(QStringLiteral("version")).toUInt();
    if (version == 0)
        throw portal.error(QStringLiteral("The desktop has no screen-sharing portal: install xdg-desktop-portal and "
                                          "the portal of your desktop (xdg-desktop-portal-gnome, -kde or -wlr)"));
    const std::uint32_t sourceTypes = portal.property(QStringLiteral("AvailableSourceTypes")).toUInt();
    const std::uint32_t cursorModes = portal.property(QStringLiteral("AvailableCursorModes")).toUInt();
    const std::uint32_t wanted = options.window ? kSourceWindow : kSourceMonitor;
    if (!(sourceTypes & wanted))
        throw portal.error(options.window ? QStringLiteral("This desktop cannot share a single window")
                                          : QStringLiteral("This desktop cannot share a whole screen"));
    m_cursorMode = preferredCursorMode(cursorModes);

    auto step = [&](const QString& method, QList<QVariant> arguments, QVariantMap stepOptions, int timeoutMs) {
        return portal.request(method, std::move(arguments), std::move(stepOptions), timeoutMs, noScreenChosen());
    };
    const QVariantMap created = step(QStringLiteral("CreateSession"), {},
        { { QStringLiteral("session_handle_token"), portal.sessionToken() } }, options.stepTimeoutMs);
    m_session = created.value(QStringLiteral("session_handle")).toString();
    if (m_session.isEmpty())
        throw portal.error(QStringLiteral("The screen-sharing portal made no session"));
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
        if (storedToken.isEmpty() || error.code() == DesktopPortal::kResponseCancelled)
            throw;
        if (options.saveRestoreToken)
            options.saveRestoreToken({});
        started = selectAndStart({});
    }
    const QList<PortalScreenCastStream> streams = decodeStreams(started.value(QStringLiteral("streams")));
    if (streams.isEmpty())
        throw portal.error(noScreenChosen(), DesktopPortal::kResponseCancelled);
    m_stream = streams.constFirst();
    if (options.saveRestoreToken && started.contains(QStringLiteral("restore_token")))
        options.saveRestoreToken(started.value(QStringLiteral("restore_token")).toString());

    QDBusMessage open = QDBusMessage::createMethodCall(QString::fromLatin1(DesktopPortal::service),
        QString::fromLatin1(DesktopPortal::path), portal.interface(), QStringLiteral("OpenPipeWireRemote"));
    open << QVariant::fromValue(session) << QVariantMap();
    const QDBusReply<QDBusUnixFileDescriptor> remote = portal.bus().call(open, QDBus::Block, options.stepTimeoutMs);
    if (!remote.isValid() || !remote.value().isValid())
        throw portal.error(QStringLiteral("The screen-sharing portal gave no PipeWire connection"));
    m_descriptor = ::fcntl(remote.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    if (m_descriptor < 0)
        throw portal.error(QStringLiteral("The PipeWire connection could not be kept"), errno);
}

} // namespace velotrine
