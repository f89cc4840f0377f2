#include "Features/Editor/MediaBin/MediaBinToolbarButtons.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>

namespace velotrine {

CapsuleGlyphButton::CapsuleGlyphButton(Lucide::Icon icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setCheckable(true);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(28, 24);
    setCursor(Qt::PointingHandCursor);
}

void CapsuleGlyphButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.8);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette.controlFill : palette.toolbarInactiveFill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor primary = palette.primaryLabel;
    const QColor glyph = isChecked() ? palette.controlAccent : withOpacity(primary, primary.alphaF() * 0.85);
    LucideIcon::paint(painter, m_icon, QRectF(box.center().x() - 6, box.center().y() - 6, 12, 12), 2.2, glyph);
}

BreadcrumbTextButton::BreadcrumbTextButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void BreadcrumbTextButton::setLook(bool emphasised, QColor color)
{
    m_emphasised = emphasised;
    m_color = color;
    updateGeometry();
    update();
}

QFont BreadcrumbTextButton::buttonFont() const
{
    return VelotrineTheme::systemFont(11, m_emphasised ? QFont::DemiBold : QFont::Medium);
}

QSize BreadcrumbTextButton::sizeHint() const
{
    const QFontMetrics metrics(buttonFont());
    return QSize(metrics.horizontalAdvance(text()) + 2, std::max(18, metrics.height()));
}

QSize BreadcrumbTextButton::minimumSizeHint() const
{
    const QFontMetrics metrics(buttonFont());
    return QSize(
        std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("…")) + 12), sizeHint().height());
}

void BreadcrumbTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.7);
    painter.setFont(buttonFont());
    painter.setPen(m_color);
    painter.drawText(
        rect(), Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

} // namespace velotrine

#include "moc_MediaBinToolbarButtons.cpp"
