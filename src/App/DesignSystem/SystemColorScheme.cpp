#include "App/DesignSystem/SystemColorScheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPalette>
#include <QStyle>

namespace velotrine {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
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

SystemColorScheme& SystemColorScheme::instance()
{
    static SystemColorScheme* scheme = new SystemColorScheme; // lives until exit
    return *scheme;
}

SystemColorScheme::SystemColorScheme() { readPortal(); }

std::optional<ColorScheme> SystemColorScheme::fromPortalValue(uint value)
{
    if (value == 1)
        return ColorScheme::dark;
    if (value == 2)
        return ColorScheme::light;
    return std::nullopt;
}

ColorScheme SystemColorScheme::fallbackScheme()
{
    const QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    const QColor window = style ? style->standardPalette().color(QPalette::Window) : QColor(Qt::white);
    return window.lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme SystemColorScheme::scheme() const { return m_portalScheme.value_or(fallbackScheme()); }

void SystemColorScheme::setPortalScheme(std::optional<ColorScheme> scheme)
{
    const ColorScheme before = this->scheme();
    m_portalScheme = scheme;
    if (this->scheme() != before)
        emit schemeChanged();
}

void SystemColorScheme::readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    for (const QString& method : { QStringLiteral("ReadOne"), QStringLiteral("Read") }) {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
        call << kAppearanceGroup << kColorSchemeKey;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        if (const auto value = unwrapUInt(reply.arguments().first())) {
            m_portalScheme = fromPortalValue(*value);
            return;
        }
    }
}

void SystemColorScheme::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kAppearanceGroup || key != kColorSchemeKey)
        return;
    if (const auto number = unwrapUInt(value.variant()))
        setPortalScheme(fromPortalValue(*number));
}

} // namespace velotrine

#include "moc_SystemColorScheme.cpp"
