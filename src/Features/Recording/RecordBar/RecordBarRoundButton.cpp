#include "Features/Recording/RecordBar/RecordBarRoundButton.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"

#include <QPainter>

namespace velotrine {

RecordBarRoundButton::RecordBarRoundButton(Look look, const QString& help, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSide, kSide);
    FastTooltip::install(this, help, 0);
}

void RecordBarRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.fill();
    if (isDown())
        fill = fill.darker(115);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF bounds(rect());
    painter.drawEllipse(bounds);
    if (!m_look.icon) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(bounds.center(), 6, 6);
        return;
    }
    const double side = m_look.iconSize;
    const QRectF glyph(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    LucideIcon::paint(painter, *m_look.icon, glyph, m_look.weight, Qt::white);
}

} // namespace velotrine

#include "moc_RecordBarRoundButton.cpp"
