#include "Features/Recording/RecordBar/RecordBarCardFrame.h"

#include <QPainter>

namespace velotrine {

RecordBarCardFrame::RecordBarCardFrame(QColor fill, std::optional<QColor> outline, double radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
    , m_radius(radius)
{
}

void RecordBarCardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_outline) {
        painter.setPen(QPen(*m_outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
    }
}

} // namespace velotrine
