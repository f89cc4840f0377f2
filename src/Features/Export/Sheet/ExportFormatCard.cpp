#include "Features/Export/Sheet/ExportFormatCard.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

ExportFormatCard::ExportFormatCard(ExportSettings::Container container, QWidget* parent)
    : QAbstractButton(parent)
    , m_container(container)
{
    setText(ExportFormatChoice::title(container));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExportFormatCard::setState(const QString& badge, bool selected, bool overLimit)
{
    m_badge = badge;
    m_selected = selected;
    m_overLimit = overLimit;
    setToolTip(overLimit ? ExportFormatChoice::overLimitCardTooltip() : QString());
    update();
}

void ExportFormatCard::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_overLimit ? 0.72 : 1.0);
    const qreal border = m_selected ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, 11, 11);
    p.fillPath(path, m_selected ? palette.brandAccentSoft : palette.controlFill);
    p.setPen(QPen(m_selected ? palette.controlAccent : palette.hairline, border));
    p.drawPath(path);

    const QRectF symbolBox(11, 0, 22, height());
    SystemSymbol::paint(p, ExportFormatChoice::symbol(m_container), symbolBox, 16, SystemSymbol::Weight::semibold,
        m_selected ? palette.controlAccent : palette.secondaryLabel);

    const QFont titleFont = ExportSheetStyle::font(12, QFont::DemiBold);
    const QFont badgeFont = ExportSheetStyle::font(10, QFont::Medium);
    const QRectF area = QRectF(rect()).adjusted(11 + 22 + 9, 9, -34, -9);
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    p.drawText(
        QRectF(area.left(), area.top(), area.width(), area.height() / 2), Qt::AlignLeft | Qt::AlignBottom, text());
    p.setFont(badgeFont);
    p.setPen(m_overLimit ? VelotrineTheme::danger() : m_selected ? palette.controlAccent : palette.secondaryLabel);
    const QString second = m_overLimit ? QStringLiteral("Needs \u226415s play area") : m_badge;
    p.drawText(QRectF(area.left(), area.center().y() + 2, area.width(), area.height() / 2),
        Qt::AlignLeft | Qt::AlignTop, second);
    const QRectF mark(width() - 11 - 16, 0, 16, height());
    if (m_overLimit)
        SystemSymbol::paint(
            p, SystemSymbol::Name::timer, mark, 12, SystemSymbol::Weight::semibold, VelotrineTheme::danger());
    else if (m_selected)
        SystemSymbol::paint(p, SystemSymbol::Name::checkmarkCircleFill, mark, 15, SystemSymbol::Weight::semibold,
            palette.controlAccent);
}

} // namespace velotrine

#include "moc_ExportFormatCard.cpp"
