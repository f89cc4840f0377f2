#include "App/DesignSystem/VelotrineSecondaryButton.h"

#include "App/DesignSystem/LucideLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

VelotrineSecondaryButton::VelotrineSecondaryButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

qreal VelotrineSecondaryButton::opacity(bool enabled, bool pressed)
{
    if (!enabled)
        return 0.55;
    return pressed ? 0.88 : 1.0;
}

QColor VelotrineSecondaryButton::labelColor(bool enabled)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    return enabled ? palette.controlAccent : palette.secondaryLabel;
}

void VelotrineSecondaryButton::setLeadingIcon(std::optional<Lucide::Icon> icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

QSize VelotrineSecondaryButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal label = m_icon ? LucideLabel::width(VelotrineTheme::kButtonIconSize, text(), font())
                               : metrics.horizontalAdvance(text());
    const qreal height = m_icon ? std::max(metrics.height(), VelotrineTheme::kButtonIconSize) : metrics.height();
    return QSize(int(std::ceil(label)) + 20, int(std::ceil(height)) + 8);
}

void VelotrineSecondaryButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity(isEnabled(), isDown()));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.controlBorder, VelotrineTheme::kBorderWidth));
    painter.setBrush(palette.elevated);
    painter.drawRoundedRect(box, VelotrineTheme::kFieldCornerRadius, VelotrineTheme::kFieldCornerRadius);
    const QRectF label = QRectF(rect()).adjusted(10, 4, -10, -4);
    if (m_icon) {
        LucideLabel::paint(
            painter, label, *m_icon, VelotrineTheme::kButtonIconSize, text(), font(), labelColor(isEnabled()));
        return;
    }
    painter.setPen(labelColor(isEnabled()));
    painter.setFont(font());
    painter.drawText(
        label, Qt::AlignCenter | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, width() - 20));
}

} // namespace velotrine

#include "moc_VelotrineSecondaryButton.cpp"
