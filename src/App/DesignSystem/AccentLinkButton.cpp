#include "App/DesignSystem/AccentLinkButton.h"

#include "App/DesignSystem/WidgetChromeColor.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPushButton>

namespace velotrine {

QPushButton* accentLinkButton(const QString& title, QWidget* parent)
{
    auto* link = new QPushButton(title, parent);
    link->setFlat(true);
    link->setAutoDefault(false);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    followChromeColor(link, QPalette::ButtonText, &VelotrinePalette::controlAccent);
    return link;
}

} // namespace velotrine
