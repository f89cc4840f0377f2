#include "Features/Export/Sheet/ExportAspectLockButton.h"

#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

ExportAspectLockButton::ExportAspectLockButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setLocked(false);
}

void ExportAspectLockButton::setLocked(bool locked)
{
    m_locked = locked;
    setToolTip(locked ? QStringLiteral("Unlock aspect ratio") : QStringLiteral("Lock aspect ratio"));
    setAccessibleName(toolTip());
    update();
}

void ExportAspectLockButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette.elevated);
    p.setPen(QPen(m_locked ? palette.controlBorder : palette.hairline, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    SystemSymbol::paint(p, m_locked ? SystemSymbol::Name::link : SystemSymbol::Name::linkBadgePlus, rect(), 14,
        SystemSymbol::Weight::semibold, m_locked ? palette.controlAccent : palette.secondaryLabel);
}

} // namespace velotrine

#include "moc_ExportAspectLockButton.cpp"
