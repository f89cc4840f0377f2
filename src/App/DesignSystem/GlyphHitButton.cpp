#include "App/DesignSystem/GlyphHitButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

GlyphHitButton::GlyphHitButton(
    Lucide::Icon icon, qreal glyphSize, qreal weight, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_glyphSize(glyphSize)
    , m_weight(weight)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void GlyphHitButton::setGlyph(Lucide::Icon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void GlyphHitButton::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void GlyphHitButton::setPrimaryTone(qreal opacity)
{
    m_primaryTone = opacity;
    update();
}

qreal GlyphHitButton::drawnOpacity() const { return isDown() ? kPressedOpacity : 1.0; }

QSize GlyphHitButton::sizeHint() const
{
    const int side = int(std::ceil(m_glyphSize)) + 8;
    return QSize(side, side);
}

void GlyphHitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity() * (isEnabled() ? 1.0 : 0.4));
    const QColor primary = VelotrineChromeContext::primaryLabel();
    const QColor color = m_color.value_or(withOpacity(primary, primary.alphaF() * m_primaryTone));
    const QRectF glyph((width() - m_glyphSize) / 2.0, (height() - m_glyphSize) / 2.0, m_glyphSize, m_glyphSize);
    LucideIcon::paint(painter, m_icon, glyph, m_weight, color);
}

} // namespace velotrine

#include "moc_GlyphHitButton.cpp"
