#include "Features/Editor/Shell/ExportPillButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Core/UI/VelotrineBrand.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kPillIcon = 13;
constexpr qreal kPillSpacing = 6;
constexpr qreal kPadX = 10;
constexpr qreal kPadY = 5;

} // namespace

ExportPillButton::ExportPillButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setText(QStringLiteral("Export"));
    setFont(VelotrineTheme::systemFont(13, QFont::DemiBold));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ExportPillButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = kPillIcon + kPillSpacing + metrics.horizontalAdvance(text()) + 2 * kPadX;
    const qreal height = std::max(kPillIcon, metrics.height()) + 2 * kPadY;
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void ExportPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (isDown())
        painter.setOpacity(0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VelotrineBrand::gradient(box));
    painter.drawRoundedRect(box, 6, 6);
    const QFontMetricsF metrics(font());
    const qreal content = kPillIcon + kPillSpacing + metrics.horizontalAdvance(text());
    const qreal left = (box.width() - content) / 2;
    const QColor white = VelotrineTheme::onBrand();
    LucideIcon::paint(
        painter, Lucide::Icon::share, QRectF(left, (box.height() - kPillIcon) / 2, kPillIcon, kPillIcon), 2.2, white);
    painter.setPen(white);
    painter.setFont(font());
    painter.drawText(QRectF(left + kPillIcon + kPillSpacing, 0, box.width(), box.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace velotrine

#include "moc_ExportPillButton.cpp"
