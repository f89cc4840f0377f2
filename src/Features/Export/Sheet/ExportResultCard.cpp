#include "Features/Export/Sheet/ExportResultCard.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

ExportResultCard::ExportResultCard(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_detail(detail)
{
}

void ExportResultCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = ExportSheetStyle::font(16, QFont::DemiBold);
    const QFont detailFont = ExportSheetStyle::font(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics detailMetrics(detailFont);
    const int detailWidth = std::min(360, width() - 64);
    const QRect detailBox
        = detailMetrics.boundingRect(QRect(0, 0, detailWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, m_detail);
    const qreal total = 28 + 14 + titleMetrics.height() + 14 + detailBox.height();
    qreal y = (height() - total) / 2;
    LucideIcon::paint(p, Lucide::Icon::file, QRectF(width() / 2.0 - 14, y, 28, 28), 2, QColor(255, 255, 255, 230));
    y += 28 + 14;
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, y, width(), titleMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, m_title);
    y += titleMetrics.height() + 14;
    p.setFont(detailFont);
    p.setPen(QColor(255, 255, 255, 166));
    p.drawText(QRectF((width() - detailWidth) / 2.0, y, detailWidth, detailBox.height()),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_detail);
}

} // namespace velotrine

#include "moc_ExportResultCard.cpp"
