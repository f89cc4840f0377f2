#include "Features/Editor/Shell/ToolbarLabelButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kIcon = 14;
constexpr qreal kSpacing = 6;

qreal horizontalPadding(ToolbarLabelButton::Style style)
{
    return style == ToolbarLabelButton::Style::bordered ? 10 : 4;
}

} // namespace

ToolbarLabelButton::ToolbarLabelButton(const QString& title, Lucide::Icon icon, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_style(style)
{
    setText(title);
    setFont(VelotrineTheme::systemFont(13, QFont::Medium));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToolbarLabelButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal title = m_titleShown ? kSpacing + metrics.horizontalAdvance(text()) : 0;
    return { int(std::ceil(kIcon + title + 2 * horizontalPadding(m_style))), 26 };
}

void ToolbarLabelButton::setTitleShown(bool shown)
{
    if (m_titleShown == shown)
        return;
    m_titleShown = shown;
    updateGeometry();
    update();
}

void ToolbarLabelButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_style == Style::bordered) {
        painter.setPen(QPen(palette.controlBorder, 1));
        painter.setBrush(isDown() ? palette.subtleFill : palette.controlFill);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    } else if (isDown()) {
        painter.setOpacity(0.65);
    }
    const QFontMetricsF metrics(font());
    const qreal content = kIcon + (m_titleShown ? kSpacing + metrics.horizontalAdvance(text()) : 0);
    const qreal left = (box.width() - content) / 2;
    const QColor ink = palette.primaryLabel;
    LucideIcon::paint(painter, m_icon, QRectF(left, (box.height() - kIcon) / 2, kIcon, kIcon), 2, ink);
    if (!m_titleShown)
        return;
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(
        QRectF(left + kIcon + kSpacing, 0, box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace velotrine

#include "moc_ToolbarLabelButton.cpp"
