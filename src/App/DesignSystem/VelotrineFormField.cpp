#include "App/DesignSystem/VelotrineFormField.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/WidgetChromeColor.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace velotrine {

VelotrineFormField::VelotrineFormField(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(content, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click on the inset around the content is a click on the field; Tab still goes to the
    // content itself.
    setFocusProxy(content);
    setFocusPolicy(Qt::ClickFocus);
    // The box is the field's background: a line edit's own would show as a box inside it.
    setWidgetColor(content, QPalette::Base, Qt::transparent);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void VelotrineFormField::mousePressEvent(QMouseEvent* event)
{
    // The press focused the content (the focus proxy); it ends here, so no parent takes it for
    // a click beside the field.
    event->accept();
}

void VelotrineFormField::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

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
