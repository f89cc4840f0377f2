#include "Features/Export/Sheet/ExportCloseButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

ExportCloseButton::ExportCloseButton(int diameter, QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Close"));
    setToolTip(QStringLiteral("Close"));
}

void ExportCloseButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.elevated);
    p.drawEllipse(QRectF(rect()));
    const QRectF mark(width() / 2.0 - 5.5, height() / 2.0 - 5.5, 11, 11);
    LucideIcon::paint(p, Lucide::Icon::x, mark, 2.4, palette.secondaryLabel);
}

} // namespace velotrine

#include "moc_ExportCloseButton.cpp"
