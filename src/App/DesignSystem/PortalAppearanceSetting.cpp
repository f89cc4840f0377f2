#include "App/DesignSystem/PortalAppearanceSetting.h"

#include <QDBusMessage>
#include <QVariant>

namespace velotrine {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
constexpr int kPortalTimeoutMs = 300;

// The portal wraps the value in one or two variants depending on its version.
std::optional<uint> unwrapUInt(QVariant value)
{
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    return ok ? std::optional<uint>(number) : std::nullopt;
}

} // namespace

PortalAppearanceSetting::PortalAppearanceSetting(QString key, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_key(std::move(key))
{
    if (!bus.isConnected())
        return;
    // The slot's argument type is looked up by name when the bus connects the signal.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    read(bus);
}

void PortalAppearanceSetting::read(QDBusConnection& bus)
{
    // ReadOne since version 2 of the interface; Read before it.
    for (const QString& method : { QStringLiteral("ReadOne"), QStringLiteral("Read") }) {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
        call << kAppearanceGroup << m_key;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        if (const std::optional<uint> number = unwrapUInt(reply.arguments().first())) {
            m_value = number;
            return;
        }
    }
}

void PortalAppearanceSetting::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kAppearanceGroup || key != m_key)
        return;
    if (const std::optional<uint> number = unwrapUInt(value.variant())) {
        m_value = number;
        emit valueChanged(*number);
    }
}

} // namespace velotrine

#include "moc_PortalAppearanceSetting.cpp"
