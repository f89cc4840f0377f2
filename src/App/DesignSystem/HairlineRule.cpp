#include "App/DesignSystem/HairlineRule.h"

#include "App/DesignSystem/WidgetChromeColor.h"

#include <QFrame>

namespace velotrine {

QFrame* hairlineRule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    followChromeColor(line, QPalette::Window, &VelotrinePalette::hairline);
    return line;
}

QFrame* uprightHairlineRule(QWidget* parent)
{
    QFrame* line = hairlineRule(parent);
    line->setMinimumHeight(0);
    line->setMaximumHeight(QWIDGETSIZE_MAX);
    line->setFixedWidth(1);
    return line;
}

} // namespace velotrine
