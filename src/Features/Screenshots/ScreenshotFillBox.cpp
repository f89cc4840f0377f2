#include "Features/Screenshots/ScreenshotFillBox.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

ScreenshotFillBox::ScreenshotFillBox(qreal radius, qreal opacity, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_opacity(opacity)
{
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void ScreenshotFillBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), m_radius),
        withOpacity(VelotrineChromeContext::palette().primaryLabel, m_opacity));
}

} // namespace velotrine

#include "moc_ScreenshotFillBox.cpp"
