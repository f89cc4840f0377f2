#include "App/DesignSystem/HairlineRule.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QFrame>

namespace velotrine {

QFrame* hairlineRule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colors = line->palette();
    colors.setColor(QPalette::Window, VelotrineChromeContext::palette().hairline);
    line->setPalette(colors);
    return line;
}

} // namespace velotrine
