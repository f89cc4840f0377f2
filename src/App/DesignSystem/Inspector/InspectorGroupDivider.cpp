#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

InspectorGroupDivider::InspectorGroupDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InspectorGroupDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 2, width(), 1), VelotrineChromeContext::palette().hairline);
}

} // namespace velotrine

#include "moc_InspectorGroupDivider.cpp"
