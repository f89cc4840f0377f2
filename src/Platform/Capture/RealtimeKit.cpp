#include "Platform/Capture/RealtimeKit.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>

namespace velotrine {

namespace {

constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

bool isInteger(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

RealtimeKit::RealtimeKit(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
{
}

RealtimeKit RealtimeKit::system() { return RealtimeKit(QDBusConnection::systemBus()); }

std::optional<RealtimeKitLimits> RealtimeKit::limits()
{
    // The daemon answers Properties.Get alone, not GetAll.
    m_peer.clear();
    const std::optional<std::int64_t> priority = property("MaxRealtimePriority");
    const std::optional<std::int64_t> niceness = priority ? property("MinNiceLevel") : std::nullopt;
    const std::optional<std::int64_t> rttime = niceness ? property("RTTimeUSecMax") : std::nullopt;
    if (!rttime)
        return std::nullopt;
    // Values beyond what the kernel takes are read as the nearest it does.
    RealtimeKitLimits limits;
    limits.maxRealtimePriority = int(std::clamp<std::int64_t>(*priority, 0, 99));
    limits.minNiceLevel = int(std::clamp<std::int64_t>(*niceness, -20, 19));
    limits.rttimeUSecMax = std::max<std::int64_t>(*rttime, 0);
    return limits;
}

bool RealtimeKit::makeThreadRealtime(std::int64_t thread, int priority)
{
    return call("MakeThreadRealtime", { QVariant::fromValue(quint64(thread)), QVariant::fromValue(quint32(priority)) });
}

bool RealtimeKit::makeThreadHighPriority(std::int64_t thread, int niceness)
{
    return call(
        "MakeThreadHighPriority", { QVariant::fromValue(quint64(thread)), QVariant::fromValue(qint32(niceness)) });
}

QString RealtimeKit::destination() const { return m_peer.isEmpty() ? QString::fromLatin1(service) : m_peer; }

std::optional<std::int64_t> RealtimeKit::property(const char* name)
{
    if (!m_bus.isConnected()) {
        m_lastError = QStringLiteral("no bus");
        return std::nullopt;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(destination(), QString::fromLatin1(path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kInterface) << QString::fromLatin1(name);
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_lastError = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return std::nullopt;
    }
    const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
    if (!isInteger(value)) {
        m_lastError = QStringLiteral("%1 is not a number").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    if (m_peer.isEmpty())
        m_peer = reply.service();
    return value.toLongLong();
}

bool RealtimeKit::call(const char* method, const QVariantList& arguments)
{
    if (!m_bus.isConnected()) {
        m_lastError = QStringLiteral("no bus");
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        destination(), QString::fromLatin1(path), QString::fromLatin1(kInterface), QString::fromLatin1(method));
    message.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, m_timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    m_lastError = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return false;
}

} // namespace velotrine
