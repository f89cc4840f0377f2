#include "App/DesignSystem/HairlineRule.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QFrame>

namespace velotrine {

QFrame* hairlineRule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    const auto recolor = [line] {
        QPalette colors = line->palette();
        colors.setColor(QPalette::Window, VelotrineChromeContext::palette().hairline);
        line->setPalette(colors);
    };
    recolor();
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, line, recolor);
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
