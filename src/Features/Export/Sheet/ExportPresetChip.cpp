#include "Features/Export/Sheet/ExportPresetChip.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

ExportPresetChip::ExportPresetChip(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    setFont(ExportSheetStyle::font(11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ExportPresetChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize ExportPresetChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 20, metrics.height() + 12);
}

void ExportPresetChip::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_selected ? withOpacity(palette.controlAccent, 0.55) : palette.hairline, 1));
    p.setBrush(m_selected ? withOpacity(palette.controlAccent, 0.18) : palette.elevated);
    p.drawRoundedRect(box, 7, 7);
    p.setPen(m_selected ? palette.controlAccent : palette.primaryLabel);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace velotrine

#include "moc_ExportPresetChip.cpp"
