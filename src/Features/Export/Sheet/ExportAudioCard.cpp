#include "Features/Export/Sheet/ExportAudioCard.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

ExportAudioCard::ExportAudioCard(const QString& title, const QString& subtitle, Lucide::Icon icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
    , m_icon(icon)
{
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(60);
}

void ExportAudioCard::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ExportSheetStyle::paintChoiceFrame(p, rect(), 12, false);
    const qreal mid = height() / 2.0;
    ExportSheetStyle::paintCheckBox(p, QPointF(12 + 8, mid), isChecked());
    LucideIcon::paint(p, m_icon, QRectF(12 + 16 + 10, mid - 7, 14, 14), 2.2, palette.secondaryLabel);
    const qreal x = 12 + 16 + 10 + 14 + 10;
    const QFont titleFont = ExportSheetStyle::font(13, QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    const QFont subtitleFont = ExportSheetStyle::font(11);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const qreal top = mid - (titleMetrics.height() + 1 + subtitleMetrics.height()) / 2.0;
    const int room = static_cast<int>(width() - x - 12);
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    p.drawText(QPointF(x, top + titleMetrics.ascent()), titleMetrics.elidedText(text(), Qt::ElideRight, room));
    p.setFont(subtitleFont);
    p.setPen(palette.secondaryLabel);
    p.drawText(QPointF(x, top + titleMetrics.height() + 1 + subtitleMetrics.ascent()),
        subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, room));
}

} // namespace velotrine

#include "moc_ExportAudioCard.cpp"
