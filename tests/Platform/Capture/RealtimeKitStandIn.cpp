#include "Platform/Capture/RealtimeKitStandIn.h"

#include "Platform/Capture/RealtimeKit.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QMutexLocker>

namespace velotrine::test {

void RealtimeKitStandIn::Log::add(const QString& entry)
{
    QMutexLocker lock(&m_mutex);
    m_entries.append(entry);
}

QStringList RealtimeKitStandIn::Log::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

RealtimeKitStandIn::RealtimeKitStandIn(
    const QString& address, const QString& connectionName, Log& log, RealtimeKitAnswers answers)
    : m_connectionName(connectionName)
    , m_log(log)
    , m_answers(answers)
{
    m_thread.start();
    moveToThread(&m_thread);
    m_bus.emplace(QDBusConnection::connectToBus(address, connectionName));
    m_owns = m_bus->registerVirtualObject(QString::fromLatin1(RealtimeKit::path), this)
        && m_bus->registerService(QString::fromLatin1(RealtimeKit::service));
}

RealtimeKitStandIn::~RealtimeKitStandIn()
{
    m_bus->unregisterObject(QString::fromLatin1(RealtimeKit::path));
    m_thread.quit();
    m_thread.wait();
    m_bus.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void RealtimeKitStandIn::releaseName()
{
    m_bus->unregisterService(QString::fromLatin1(RealtimeKit::service));
    m_owns = false;
}

bool RealtimeKitStandIn::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (!m_answers.answers)
        return true;
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    if (message.interface() == u"org.freedesktop.DBus.Properties" && member == u"Get") {
        const QString name = arguments.value(1).toString();
        const std::optional<std::int64_t> value = name == u"MaxRealtimePriority" ? m_answers.maxRealtimePriority
            : name == u"MinNiceLevel"                                            ? m_answers.minNiceLevel
            : name == u"RTTimeUSecMax"                                           ? m_answers.rttimeUSecMax
                                                                                 : std::nullopt;
        if (!value) {
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no ") + name));
            return true;
        }
        // The daemon's own types: the priorities as "i", the time as "x".
        const QVariant typed
            = name == u"RTTimeUSecMax" ? QVariant::fromValue(qint64(*value)) : QVariant::fromValue(qint32(*value));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(typed))));
        return true;
    }
    if (message.interface() != u"org.freedesktop.RealtimeKit1")
        return false;
    m_log.add(QStringLiteral("%1 %2 %3").arg(member, arguments.value(0).toString(), arguments.value(1).toString()));
    const bool granted = member == u"MakeThreadRealtime"
        ? m_answers.grantsRealtime
        : member == u"MakeThreadHighPriority" && m_highPriorityGranted < m_answers.highPriorityGrants;
    if (!granted) {
        connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Operation not permitted")));
        return true;
    }
    if (member == u"MakeThreadHighPriority")
        ++m_highPriorityGranted;
    connection.send(message.createReply());
    return true;
}

} // namespace velotrine::test
