#include "Features/Export/Sheet/ExportFormatCard.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"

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

    QFont titleFont = font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    QFont badgeFont = font();
    badgeFont.setPixelSize(10);
    badgeFont.setWeight(QFont::Medium);
    const QRectF area = QRectF(rect()).adjusted(14, 9, -34, -9);
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    p.drawText(
        QRectF(area.left(), area.top(), area.width(), area.height() / 2), Qt::AlignLeft | Qt::AlignBottom, text());
    p.setFont(badgeFont);
    p.setPen(m_overLimit ? VelotrineTheme::danger() : m_selected ? palette.controlAccent : palette.secondaryLabel);
    const QString second = m_overLimit ? QStringLiteral("Needs \u226415s play area") : m_badge;
    p.drawText(QRectF(area.left(), area.center().y() + 2, area.width(), area.height() / 2),
        Qt::AlignLeft | Qt::AlignTop, second);
    if (m_selected || m_overLimit) {
        const QRectF mark(width() - 28, height() / 2.0 - 7, 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(m_overLimit ? VelotrineTheme::danger() : palette.controlAccent);
        p.drawEllipse(mark);
    }
}

} // namespace velotrine
