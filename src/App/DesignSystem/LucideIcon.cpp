#include "App/DesignSystem/LucideIcon.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/LucideShape.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

LucideIcon::LucideIcon(Lucide::Icon icon, qreal size, qreal weight, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
    , m_weight(weight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void LucideIcon::setIcon(Lucide::Icon icon)
{
    if (icon != m_icon) {
        m_icon = icon;
        update();
    }
}

void LucideIcon::setIconSize(qreal size)
{
    m_size = size;
    setFixedSize(sizeHint());
    update();
}

void LucideIcon::setWeight(qreal weight)
{
    m_weight = weight;
    update();
}

void LucideIcon::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void LucideIcon::setColorRole(PaletteRole role)
{
    m_color.reset();
    m_role = role;
    update();
}

QSize LucideIcon::sizeHint() const
{
    const int side = std::max(1, int(std::ceil(m_size)));
    return QSize(side, side);
}

QPen LucideIcon::pen(qreal size, qreal weight, const QColor& color)
{
    QPen pen(color, weight * size / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

void LucideIcon::paint(QPainter& painter, Lucide::Icon icon, const QRectF& rect, qreal weight, const QColor& color)
{
    const qreal size = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect);
    painter.setPen(pen(size, weight, color));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(LucideShape::path(icon, rect));
    painter.restore();
}

void LucideIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, m_icon, square, m_weight, m_color.value_or(VelotrineChromeContext::palette().*m_role));
}

} // namespace velotrine

#include "moc_LucideIcon.cpp"
