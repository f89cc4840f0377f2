#include "App/DesignSystem/Inspector/InspectorOpenCard.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

InspectorOpenCard::InspectorOpenCard(QWidget* parent)
    : QWidget(parent)
    , m_card(new InspectorFormCard)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 13); // 12 below the card and the 1-px hairline
    column->setSpacing(0);
    column->addWidget(m_card);
}

void InspectorOpenCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), VelotrineChromeContext::palette().hairline);
}

} // namespace velotrine

#include "moc_InspectorOpenCard.cpp"
