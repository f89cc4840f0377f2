#include "Features/Recording/RecordBar/RecordBarRailButton.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>

namespace velotrine {

namespace {

struct Look {
    int side;
    double iconSize;
    double weight;
};

Look lookOf(RecordBarRailButton::Kind kind)
{
    switch (kind) {
    case RecordBarRailButton::Kind::source:
        return { 36, 14, 2.2 };
    case RecordBarRailButton::Kind::toggle:
        return { 32, 12, 2.2 };
    case RecordBarRailButton::Kind::close:
        return { 30, 11, 2.4 };
    }
    return { 32, 12, 2.2 };
}

} // namespace

RecordBarRailButton::RecordBarRailButton(Kind kind, Lucide::Icon icon, const QString& help, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(icon)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    const int side = lookOf(kind).side;
    setFixedSize(side, side);
    m_tooltip = FastTooltip::install(this, help, 0);
}

QString RecordBarRailButton::help() const { return m_tooltip->text(); }

void RecordBarRailButton::setHelp(const QString& help) { m_tooltip->setText(help); }

void RecordBarRailButton::setIcon(Lucide::Icon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void RecordBarRailButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QSize RecordBarRailButton::sizeHint() const
{
    const int side = lookOf(m_kind).side;
    return { side, side };
}

void RecordBarRailButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const Look look = lookOf(m_kind);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QColor fill;
    QColor ink;
    switch (m_kind) {
    case Kind::source:
        fill = m_active ? palette.controlFill : palette.elevated;
        ink = m_active ? palette.controlAccent : withOpacity(palette.primaryLabel, 0.75);
        break;
    case Kind::toggle:
        fill = m_active ? palette.controlFill : palette.elevated;
        ink = m_active ? palette.controlAccent : palette.secondaryLabel;
        break;
    case Kind::close:
        fill = withOpacity(palette.primaryLabel, 0.06);
        ink = palette.secondaryLabel;
        break;
    }
    if (isDown())
        fill = fill.darker(110);
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (m_kind == Kind::source)
        painter.drawRoundedRect(bounds, 10, 10);
    else
        painter.drawEllipse(bounds);
    const QRectF glyph(
        bounds.center() - QPointF(look.iconSize / 2, look.iconSize / 2), QSizeF(look.iconSize, look.iconSize));
    LucideIcon::paint(painter, m_icon, glyph, look.weight, ink);
}

} // namespace velotrine

#include "moc_RecordBarRailButton.cpp"
