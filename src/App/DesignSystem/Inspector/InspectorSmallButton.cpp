#include "App/DesignSystem/Inspector/InspectorSmallButton.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

InspectorSmallButton::InspectorSmallButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorSmallButton::setTint(std::optional<QColor> tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void InspectorSmallButton::setRole(Role role)
{
    m_role = role;
    update();
}

QSize InspectorSmallButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * kHorizontalInset,
        int(std::ceil(metrics.height())) + 2 * kVerticalInset + 2);
}

QSize InspectorSmallButton::minimumSizeHint() const { return sizeHint(); }

QColor InspectorSmallButton::labelColor() const
{
    if (m_role == Role::destructive)
        return VelotrineTheme::danger();
    return VelotrineChromeContext::primaryLabel();
}

void InspectorSmallButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(!isEnabled() ? 0.45 : isDown() ? 0.72 : 1.0);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.controlFill);
    painter.drawRoundedRect(box, VelotrineTheme::kFieldCornerRadius, VelotrineTheme::kFieldCornerRadius);
    QColor border = palette.controlBorder;
    if (m_tint) {
        painter.setBrush(withOpacity(*m_tint, 0.26));
        painter.drawRoundedRect(box, VelotrineTheme::kFieldCornerRadius, VelotrineTheme::kFieldCornerRadius);
        border = withOpacity(*m_tint, 0.7);
    }
    painter.setPen(QPen(border, VelotrineTheme::kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, VelotrineTheme::kFieldCornerRadius, VelotrineTheme::kFieldCornerRadius);
    painter.setPen(labelColor());
    paintTitle(painter, QRectF(rect()).adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset));
}

void InspectorSmallButton::paintTitle(QPainter& painter, const QRectF& inner)
{
    painter.setFont(font());
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, inner.width()));
}

} // namespace velotrine

#include "moc_InspectorSmallButton.cpp"
