#include "App/DesignSystem/VelotrineFormField.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velotrine {

VelotrineFormField::VelotrineFormField(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(content, 1, Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void VelotrineFormField::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.controlBorder, VelotrineTheme::kBorderWidth));
    painter.setBrush(palette.controlFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VelotrineTheme::kFieldCornerRadius,
        VelotrineTheme::kFieldCornerRadius);
}

} // namespace velotrine

#include "moc_VelotrineFormField.cpp"
