#include "Features/Recording/RecordBar/RecordBarCardFrame.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

RecordBarCardFrame::RecordBarCardFrame(QColor fill, std::optional<QColor> outline, double radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
    , m_radius(radius)
{
}

QVBoxLayout* RecordBarCardFrame::outlinedRows(
    QWidget* owner, int spacing, const QString& caption, qreal captionSize, QFont::Weight captionWeight)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new RecordBarCardFrame(palette.elevated, palette.hairline, 8, owner);
    outer->addWidget(card);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(spacing);
    rows->addWidget(RecordBarPainting::tintedLabel(caption, captionSize, captionWeight, palette.secondaryLabel, card));
    return rows;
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

#include "moc_RecordBarCardFrame.cpp"
