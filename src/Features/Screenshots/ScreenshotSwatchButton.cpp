#include "Features/Screenshots/ScreenshotSwatchButton.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ColorHex.h"
#include "Features/Screenshots/ScreenshotTooltipDelay.h"

#include <QPainter>

namespace velotrine {

ScreenshotSwatchButton::ScreenshotSwatchButton(const QString& title, const QString& hex, QWidget* parent)
    : QAbstractButton(parent)
    , m_hex(hex)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    FastTooltip::install(this, title, kScreenshotTooltipDelaySeconds);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void ScreenshotSwatchButton::setCurrentHex(const QString& hex)
{
    const bool current = hex.toUpper() == m_hex.toUpper();
    if (current == m_current)
        return;
    m_current = current;
    update();
}

void ScreenshotSwatchButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorHex::color(m_hex).value_or(QColor(Qt::red)));
    painter.drawEllipse(circle);
    const qreal ring = m_current ? 2 : 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_current ? palette.brandAccent : withOpacity(palette.primaryLabel, 0.2), ring));
    painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
}

} // namespace velotrine

#include "moc_ScreenshotSwatchButton.cpp"
