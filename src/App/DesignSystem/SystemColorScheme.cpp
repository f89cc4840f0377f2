#include "App/DesignSystem/SystemColorScheme.h"

#include "App/DesignSystem/PortalAppearanceSetting.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPalette>
#include <QStyle>

namespace velotrine {

SystemColorScheme& SystemColorScheme::instance()
{
    static SystemColorScheme* scheme = new SystemColorScheme; // lives until exit
    return *scheme;
}

SystemColorScheme::SystemColorScheme()
{
    auto* portal = new PortalAppearanceSetting(QStringLiteral("color-scheme"), QDBusConnection::sessionBus(), this);
    if (portal->value())
        m_portalScheme = fromPortalValue(*portal->value());
    connect(portal, &PortalAppearanceSetting::valueChanged, this,
        [this](uint value) { setPortalScheme(fromPortalValue(value)); });
}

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

} // namespace velotrine

#include "moc_SystemColorScheme.cpp"
