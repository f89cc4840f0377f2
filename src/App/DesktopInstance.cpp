#include "App/DesktopInstance.h"

#include "App/AppLogging.h"
#include "App/LaunchRequest.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QUrl>

#include <unistd.h>

namespace velotrine {

namespace {

constexpr char kApplicationInterface[] = "org.freedesktop.Application";

// What a second start sends: file:// URLs for paths, anything else as it came.
QStringList launchUris(const QStringList& paths)
{
    QStringList uris;
    for (const QString& path : paths)
        uris.append(path.startsWith(u'/') ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : path);
    return uris;
}

// The paths of what was received: local files of file:// URLs, other texts as they are, so
// the opener refuses them in its alert.
QStringList receivedPaths(const QStringList& uris)
{
    QStringList paths;
    for (const QString& uri : uris) {
        const QUrl url(uri);
        paths.append(url.isLocalFile() ? url.toLocalFile() : uri);
    }
    return paths;
}

} // namespace

DesktopInstance::DesktopInstance(QDBusConnection bus, QObject* parent, uid_t user)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_user(user)
{
}

DesktopInstance::~DesktopInstance()
{
    if (m_role == Role::primary) {
        m_bus.unregisterObject(QLatin1String(kObjectPath));
        m_bus.unregisterService(QLatin1String(kServiceName));
    }
}

DesktopInstance::Role DesktopInstance::claim()
{
    if (m_role != Role::unclaimed)
        return m_role;
    if (!m_bus.isConnected() || !m_bus.interface()) {
        qCInfo(lcDesktop) << "No session bus: this start runs on its own";
        return m_role = Role::standalone;
    }
    // The object is there before the name, so a caller that sees the name finds it.
    if (!m_bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(lcDesktop) << "Could not serve" << kObjectPath << "on the session bus";
        return m_role = Role::standalone;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = m_bus.interface()->registerService(QLatin1String(kServiceName), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return m_role = Role::primary;
    m_bus.unregisterObject(QLatin1String(kObjectPath));
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceNotRegistered)
        return m_role = Role::secondary;
    qCWarning(lcDesktop) << "Could not take the bus name" << kServiceName << reply.error().message();
    return m_role = Role::standalone;
}

DesktopInstance::HandOff DesktopInstance::handOff(const LaunchRequest& request, int timeoutMs)
{
    if (m_role != Role::secondary)
        return HandOff::unanswered;
    if (!ownerIsThisUser())
        return HandOff::otherUser;
    bool taken = true;
    if (!request.packageURLs.isEmpty())
        taken = call(QStringLiteral("Open"), { launchUris(request.packageURLs), QVariantMap() }, timeoutMs);
    if (taken && request.showRecordBar)
        taken = call(QStringLiteral("ActivateAction"),
            { QLatin1String(kRecordAction), QVariant::fromValue(QVariantList()), QVariantMap() }, timeoutMs);
    if (request.packageURLs.isEmpty() && !request.showRecordBar)
        taken = call(QStringLiteral("Activate"), { QVariantMap() }, timeoutMs);
    return taken ? HandOff::taken : HandOff::unanswered;
}

bool DesktopInstance::call(const QString& method, const QVariantList& arguments, int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(kServiceName), QLatin1String(kObjectPath), QLatin1String(kApplicationInterface), method);
    message.setArguments(arguments);
    // The event loop runs while waiting: in one process a test serves the call itself.
    const QDBusMessage reply = m_bus.call(message, QDBus::BlockWithGui, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qCWarning(lcDesktop).noquote()
        << QStringLiteral("The running copy did not take %1: %2").arg(method, reply.errorMessage());
    return false;
}

bool DesktopInstance::ownerIsThisUser() const
{
    const QDBusReply<uint> uid = m_bus.interface()->serviceUid(QLatin1String(kServiceName));
    if (uid.isValid() && uid.value() == m_user)
        return true;
    qCWarning(lcDesktop) << "The bus name" << kServiceName << "is not this user's: nothing is handed to it";
    return false;
}

bool DesktopInstance::callerIsThisUser()
{
    if (!calledFromDBus())
        return true;
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == m_user)
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only this user's programs may open projects here."));
    return false;
}

void DesktopInstance::Activate(const QVariantMap&)
{
    if (callerIsThisUser())
        emit activationRequested();
}

void DesktopInstance::Open(const QStringList& uris, const QVariantMap&)
{
    if (!callerIsThisUser())
        return;
    emit activationRequested();
    emit openRequested(receivedPaths(uris));
}

void DesktopInstance::ActivateAction(const QString& name, const QVariantList&, const QVariantMap&)
{
    if (!callerIsThisUser())
        return;
    if (name != QLatin1String(kRecordAction)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No action “%1”.").arg(name));
        return;
    }
    emit activationRequested();
    emit recordRequested();
}

} // namespace velotrine

#include "moc_DesktopInstance.cpp"
