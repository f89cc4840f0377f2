#include "App/DesignSystem/VelotrineProminentButton.h"

#include "Core/UI/VelotrineBrand.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kCornerRadius = 8;

} // namespace

VelotrineProminentButton::VelotrineProminentButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(VelotrineTheme::systemFont(13, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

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
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 28, int(std::ceil(metrics.height())) + 14);
}

void VelotrineProminentButton::paintEvent(QPaintEvent*)
{
    const Look current = look(isEnabled(), isDown());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setOpacity(current.background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VelotrineBrand::gradient(box));
    painter.drawRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.setOpacity(current.label);
    painter.setPen(VelotrineTheme::onBrand());
    painter.setFont(font());
    painter.drawText(box.adjusted(14, 7, -14, -7), Qt::AlignCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, width() - 28));
}

} // namespace velotrine

#include "moc_VelotrineProminentButton.cpp"
