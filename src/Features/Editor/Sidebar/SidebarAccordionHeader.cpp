#include "Features/Editor/Sidebar/SidebarAccordionHeader.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

namespace velotrine {

SidebarAccordionHeader::SidebarAccordionHeader(EditorLeftPanel panel, QWidget* parent)
    : QAbstractButton(parent)
    , m_panel(panel)
{
    setText(EditorLeftPanels::title(panel));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(EditorLeftPanels::headerHeight(panel));
    setAccessibleName(text());
}

void SidebarAccordionHeader::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    update();
}

QSize SidebarAccordionHeader::sizeHint() const { return QSize(200, EditorLeftPanels::headerHeight(m_panel)); }

void SidebarAccordionHeader::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_panel == EditorLeftPanel::project) {
        // The bar material's stand-in: the elevated fill, with the accent over it while open.
        painter.fillRect(rect(), palette.elevated);
        if (m_open)
            painter.fillRect(rect(), withOpacity(palette.brandAccent, 0.10));
    }
    if (isDown())
        painter.setOpacity(0.72);
    if (m_open)
        painter.fillRect(QRectF(0, 0, 3, height()), palette.controlAccent);

    const QColor primary = palette.primaryLabel;
    const qreal centreY = height() / 2.0;
    qreal x = 3 + 12;
    const QRectF iconBox(x + 2, centreY - 6, 12, 12); // size 12 in a 16-wide frame
    LucideIcon::paint(painter, EditorLeftPanels::icon(m_panel), iconBox, 2, m_open ? primary : palette.secondaryLabel);
    x += 16 + 8;

    const qreal chevronRight = width() - 12;
    const QRectF chevron(chevronRight - 10, centreY - 5, 10, 10);
    painter.setFont(VelotrineTheme::systemFont(12, QFont::Medium));
    painter.setPen(m_open ? primary : withOpacity(primary, primary.alphaF() * 0.85));
    const QRectF titleBox(x, 0, std::max<qreal>(0, chevron.left() - 8 - x), height());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(titleBox.width())));

    painter.save();
    painter.translate(chevron.center());
    if (m_open)
        painter.rotate(90);
    painter.translate(-chevron.center());
    LucideIcon::paint(painter, Lucide::Icon::chevronRight, chevron, 2.2, palette.secondaryLabel);
    painter.restore();
}

} // namespace velotrine

#include "moc_SidebarAccordionHeader.cpp"
