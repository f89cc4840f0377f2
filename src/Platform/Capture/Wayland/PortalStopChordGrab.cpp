#include "Platform/Capture/Wayland/PortalStopChordGrab.h"

#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/Wayland/DesktopPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcStopShortcut, "com.quillhaven.Velotrine.Capture.StopShortcut")

namespace velotrine {

namespace {

constexpr auto kGlobalShortcuts = "org.freedesktop.portal.GlobalShortcuts";

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace velotrine

Q_DECLARE_METATYPE(velotrine::PortalShortcutEntry)

namespace velotrine {

namespace {

DesktopPortal shortcutsPortal(QDBusConnection bus)
{
    return DesktopPortal(std::move(bus), QString::fromLatin1(kGlobalShortcuts), QStringLiteral("shortcuts portal"),
        QStringLiteral("GlobalShortcuts portal"));
}

} // namespace

// Receives the portal's Activated signal for one session.
class PortalShortcutReceiver : public QObject {
    Q_OBJECT
public:
    PortalShortcutReceiver(QDBusConnection bus, QString session, std::function<void()> onChord)
        : m_bus(std::move(bus))
        , m_session(std::move(session))
        , m_onChord(std::move(onChord))
    {
        m_bus.connect(QString::fromLatin1(DesktopPortal::service), QString::fromLatin1(DesktopPortal::path),
            QString::fromLatin1(kGlobalShortcuts), QStringLiteral("Activated"), this,
            SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    ~PortalShortcutReceiver() override
    {
        m_bus.disconnect(QString::fromLatin1(DesktopPortal::service), QString::fromLatin1(DesktopPortal::path),
            QString::fromLatin1(kGlobalShortcuts), QStringLiteral("Activated"), this,
            SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }

public Q_SLOTS:
    void onActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong, const QVariantMap&)
    {
        // Another session of ours (an earlier take) or another shortcut is not this chord.
        if (session.path() == m_session && shortcut == QLatin1String(PortalStopChordGrab::shortcutID) && m_onChord)
            m_onChord();
    }

private:
    QDBusConnection m_bus;
    QString m_session;
    std::function<void()> m_onChord;
};

PortalStopChordGrab::PortalStopChordGrab(QDBusConnection bus, int stepTimeoutMs, int bindTimeoutMs)
    : m_bus(std::move(bus))
    , m_stepTimeoutMs(stepTimeoutMs)
    , m_bindTimeoutMs(bindTimeoutMs)
{
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
}

PortalStopChordGrab::~PortalStopChordGrab() { disarm(); }

bool PortalStopChordGrab::isAvailable(const QDBusConnection& bus)
{
    return bus.isConnected() && shortcutsPortal(bus).property(QStringLiteral("version")).toUInt() > 0;
}

bool PortalStopChordGrab::arm(std::function<void()> onChord)
{
    disarm();
    if (!isAvailable(m_bus)) {
        qCInfo(lcStopShortcut) << "the desktop has no GlobalShortcuts portal";
        return false;
    }
    DesktopPortal portal = shortcutsPortal(m_bus);
    const QString declined = QStringLiteral("The stop shortcut was declined");
    try {
        const QVariantMap created = portal.request(QStringLiteral("CreateSession"), {},
            { { QStringLiteral("session_handle_token"), portal.sessionToken() } }, m_stepTimeoutMs, declined);
        const QString session = created.value(QStringLiteral("session_handle")).toString();
        if (session.isEmpty())
            throw portal.error(QStringLiteral("The shortcuts portal made no session"));
        m_session = session;
        // Listening before binding: a press right after the user agrees is not lost.
        m_receiver = std::make_unique<PortalShortcutReceiver>(m_bus, session, std::move(onChord));
        const QList<PortalShortcutEntry> shortcuts { { QString::fromLatin1(shortcutID),
            { { QStringLiteral("description"), QStringLiteral("Stop recording") },
                { QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+SHIFT+s") } } } };
        const QVariantMap bound = portal.request(QStringLiteral("BindShortcuts"),
            { QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString() }, {},
            m_bindTimeoutMs, declined);
        // A desktop that answers with the bound list may leave ours out when the user said no.
        if (bound.contains(QStringLiteral("shortcuts"))) {
            QList<PortalShortcutEntry> given;
            bound.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> given;
            const bool ours = std::any_of(given.cbegin(), given.cend(),
                [](const PortalShortcutEntry& entry) { return entry.id == QLatin1String(shortcutID); });
            if (!ours)
                throw portal.error(declined);
        }
        return true;
    } catch (const SystemError& error) {
        qCInfo(lcStopShortcut) << "the stop shortcut is not watched:" << error.description();
        disarm();
        return false;
    }
}

void PortalStopChordGrab::disarm()
{
    m_receiver.reset();
    if (m_session.isEmpty())
        return;
    const QDBusMessage close = QDBusMessage::createMethodCall(QString::fromLatin1(DesktopPortal::service), m_session,
        QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
    m_bus.call(close, QDBus::NoBlock);
    m_session.clear();
}

} // namespace velotrine

#include "PortalStopChordGrab.moc"
