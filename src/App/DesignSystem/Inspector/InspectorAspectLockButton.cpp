#include "App/DesignSystem/Inspector/InspectorAspectLockButton.h"

#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

namespace velotrine {

InspectorAspectLockButton::InspectorAspectLockButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setLocked(false);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorAspectLockButton::setLocked(bool locked)
{
    m_locked = locked;
    const QString text = locked ? QStringLiteral("Unlock aspect ratio") : QStringLiteral("Lock aspect ratio");
    setToolTip(text);
    setAccessibleName(text);
    update();
}

void InspectorAspectLockButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity(isEnabled()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_locked ? withOpacity(palette.controlAccent, 0.14)
                              : withOpacity(VelotrineChromeContext::primaryLabel(), 0.06));
    painter.drawRoundedRect(
        QRectF(rect()), VelotrineTheme::kAspectLockCornerRadius, VelotrineTheme::kAspectLockCornerRadius);
    SystemSymbol::paint(painter, m_locked ? SystemSymbol::Name::link : SystemSymbol::Name::linkBadgePlus, rect(), 13,
        SystemSymbol::Weight::semibold, m_locked ? palette.controlAccent : palette.secondaryLabel);
}

} // namespace velotrine

#include "moc_InspectorAspectLockButton.cpp"
