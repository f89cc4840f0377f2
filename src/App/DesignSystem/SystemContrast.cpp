#include "App/DesignSystem/SystemContrast.h"

#include "App/DesignSystem/PortalAppearanceSetting.h"

#include <QDBusConnection>

namespace velotrine {

SystemContrast& SystemContrast::instance()
{
    static SystemContrast* contrast = new SystemContrast; // lives until exit
    return *contrast;
}

SystemContrast::SystemContrast()
{
    auto* portal = new PortalAppearanceSetting(QStringLiteral("contrast"), QDBusConnection::sessionBus(), this);
    m_higher = portal->value() && isHigherContrast(*portal->value());
    connect(portal, &PortalAppearanceSetting::valueChanged, this,
        [this](uint value) { setHigherContrast(isHigherContrast(value)); });
}

void SystemContrast::setHigherContrast(bool higher)
{
    if (m_higher == higher)
        return;
    m_higher = higher;
    emit changed();
}

} // namespace velotrine

#include "moc_SystemContrast.cpp"
