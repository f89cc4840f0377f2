#include "Features/Editor/Shell/PanelToggleTile.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

PanelToggleTile::PanelToggleTile(Lucide::Icon icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setFixedSize(kTile, kTile);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void PanelToggleTile::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    update();
}

void PanelToggleTile::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.65);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_shown ? palette.controlFill : palette.toolbarInactiveFill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const QColor ink = m_shown ? palette.controlAccent : withOpacity(palette.primaryLabel, 0.85);
    const QRectF icon((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14);
    LucideIcon::paint(painter, m_icon, icon, 2, ink);
}

} // namespace velotrine

#include "moc_PanelToggleTile.cpp"
