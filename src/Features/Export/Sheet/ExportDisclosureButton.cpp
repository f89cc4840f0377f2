#include "Features/Export/Sheet/ExportDisclosureButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

ExportDisclosureButton::ExportDisclosureButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(ExportSheetStyle::font(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setOpen(false);
}

void ExportDisclosureButton::setOpen(bool open)
{
    m_open = open;
    setText(open ? QStringLiteral("Hide codec") : QStringLiteral("Codec & format"));
    updateGeometry();
    update();
}

QSize ExportDisclosureButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(QStringLiteral("Codec & format")) + 3 + 9 + 2, metrics.height() + 4);
}

void ExportDisclosureButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const qreal x = width() - (textWidth + 3 + 9);
    p.setPen(palette.secondaryLabel);
    p.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    const QRectF chevron(x + textWidth + 3, height() / 2.0 - 4.5, 9, 9);
    p.save();
    if (m_open) {
        p.translate(chevron.center());
        p.rotate(180);
        p.translate(-chevron.center());
    }
    LucideIcon::paint(p, Lucide::Icon::chevronDown, chevron, 2.4, palette.secondaryLabel);
    p.restore();
}

} // namespace velotrine

#include "moc_ExportDisclosureButton.cpp"
