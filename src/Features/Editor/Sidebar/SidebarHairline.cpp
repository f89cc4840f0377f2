#include "Features/Editor/Sidebar/SidebarHairline.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

namespace velotrine {

QWidget* makeSidebarHairline(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colors = line->palette();
    colors.setColor(QPalette::Window, VelotrineChromeContext::palette().hairline);
    line->setPalette(colors);
    return line;
}

} // namespace velotrine
