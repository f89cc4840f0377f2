#include "App/DesignSystem/Inspector/InspectorFormCard.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kMargin = 12;

} // namespace

InspectorFormCard::InspectorFormCard(QWidget* parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(kMargin + 10, 12, kMargin + 10, 12);
    m_rows->setSpacing(12);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorFormCard::addRow(QWidget* row) { m_rows->addWidget(row); }

void InspectorFormCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(VelotrineChromeContext::primaryLabel(), 0.055));
    painter.drawRoundedRect(QRectF(rect()).adjusted(kMargin, 0, -kMargin, 0), 8, 8);
}

} // namespace velotrine

#include "moc_InspectorFormCard.cpp"
