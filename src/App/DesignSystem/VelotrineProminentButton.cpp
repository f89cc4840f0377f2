#include "App/DesignSystem/VelotrineProminentButton.h"

#include "App/DesignSystem/LucideLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineBrand.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kCornerRadius = 8;
constexpr qreal kProminentSmallCornerRadius = 6;

} // namespace

VelotrineProminentButton::VelotrineProminentButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(VelotrineTheme::systemFont(13, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void VelotrineProminentButton::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    m_tintRole = nullptr;
    update();
}

void VelotrineProminentButton::setTintRole(PaletteRole role)
{
    m_tint.reset();
    m_tintRole = role;
    update();
}

std::optional<QColor> VelotrineProminentButton::tint() const
{
    if (m_tintRole)
        return VelotrineChromeContext::palette().*m_tintRole;
    return m_tint;
}

void VelotrineProminentButton::setControlSize(ControlSize size)
{
    m_size = size;
    setFont(size == ControlSize::small ? VelotrineTheme::systemFont(11, QFont::DemiBold)
                                       : VelotrineTheme::systemFont(13, QFont::DemiBold));
    updateGeometry();
    update();
}

void VelotrineProminentButton::setLeadingIcon(std::optional<Lucide::Icon> icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

QSize VelotrineProminentButton::insets() const { return m_size == ControlSize::small ? QSize(10, 4) : QSize(14, 7); }

VelotrineProminentButton::Look VelotrineProminentButton::look(bool enabled, bool pressed)
{
    if (!enabled)
        return { 0.45, 0.7 };
    const qreal whole = pressed ? 0.92 : 1.0;
    return { (pressed ? 0.88 : 1.0) * whole, whole };
}

QSize VelotrineProminentButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QSize inset = insets();
    const qreal icon = VelotrineTheme::kButtonIconSize;
    const qreal label = m_icon ? LucideLabel::width(icon, text(), font()) : metrics.horizontalAdvance(text());
    const qreal height = m_icon ? std::max(metrics.height(), icon) : metrics.height();
    return QSize(int(std::ceil(label)) + 2 * inset.width(), int(std::ceil(height)) + 2 * inset.height());
}

void VelotrineProminentButton::paintEvent(QPaintEvent*)
{
    const Look current = look(isEnabled(), isDown());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setOpacity(current.background);
    painter.setPen(Qt::NoPen);
    if (const std::optional<QColor> fill = tint())
        painter.setBrush(*fill);
    else
        painter.setBrush(VelotrineBrand::gradient(box));
    const qreal radius = m_size == ControlSize::small ? kProminentSmallCornerRadius : kCornerRadius;
    painter.drawRoundedRect(box, radius, radius);
    painter.setOpacity(current.label);
    const QSize inset = insets();
    const QRectF label = box.adjusted(inset.width(), inset.height(), -inset.width(), -inset.height());
    if (m_icon) {
        LucideLabel::paint(
            painter, label, *m_icon, VelotrineTheme::kButtonIconSize, text(), font(), VelotrineTheme::onBrand());
        return;
    }
    painter.setPen(VelotrineTheme::onBrand());
    painter.setFont(font());
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, width() - 2 * inset.width()));
}

} // namespace velotrine

#include "moc_VelotrineProminentButton.cpp"
