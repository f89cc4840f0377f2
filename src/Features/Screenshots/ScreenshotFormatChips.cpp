#include "Features/Screenshots/ScreenshotFormatChips.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kPadding = 2;
constexpr qreal kSpacing = 2;
constexpr qreal kChipInset = 8;
constexpr qreal kChipHeight = 28;

QFont chipFont(bool current) { return VelotrineTheme::systemFont(11, current ? QFont::DemiBold : QFont::Medium); }

qreal chipWidth(ScreenshotExportFormat format)
{
    // Measured semibold so a chip keeps its width when it becomes current.
    return std::ceil(QFontMetricsF(chipFont(true)).horizontalAdvance(ScreenshotExportFormats::label(format)))
        + 2 * kChipInset;
}

} // namespace

ScreenshotFormatChips::ScreenshotFormatChips(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Screenshot format"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ScreenshotFormatChips::setCurrent(ScreenshotExportFormat format)
{
    if (format == m_current)
        return;
    m_current = format;
    update();
}

QRectF ScreenshotFormatChips::chipRect(ScreenshotExportFormat format) const
{
    qreal x = kPadding;
    for (const ScreenshotExportFormat each : ScreenshotExportFormats::all()) {
        const qreal width = chipWidth(each);
        if (each == format)
            return QRectF(x, kPadding, width, kChipHeight);
        x += width + kSpacing;
    }
    return {};
}

QSize ScreenshotFormatChips::sizeHint() const
{
    const QRectF last = chipRect(ScreenshotExportFormats::all().last());
    return QSize(int(std::ceil(last.right() + kPadding)), int(kChipHeight + 2 * kPadding));
}

std::optional<ScreenshotExportFormat> ScreenshotFormatChips::formatAt(QPointF point) const
{
    for (const ScreenshotExportFormat format : ScreenshotExportFormats::all())
        if (chipRect(format).contains(point))
            return format;
    return std::nullopt;
}

void ScreenshotFormatChips::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto format = formatAt(event->position()))
        emit picked(*format);
}

bool ScreenshotFormatChips::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto format = formatAt(help->pos())) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Save as ") + ScreenshotExportFormats::label(*format),
                this, chipRect(*format).toAlignedRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void ScreenshotFormatChips::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(sizeHint())), 8, 8);
    painter.fillPath(box, palette.toolbarInactiveFill);
    for (const ScreenshotExportFormat format : ScreenshotExportFormats::all()) {
        const bool current = format == m_current;
        const QRectF chip = chipRect(format);
        if (current) {
            QPainterPath fill;
            fill.addRoundedRect(chip, 6, 6);
            painter.fillPath(fill, palette.controlAccent);
        }
        painter.setFont(chipFont(current));
        painter.setPen(current ? QColor(Qt::white) : palette.secondaryLabel);
        painter.drawText(chip, Qt::AlignCenter, ScreenshotExportFormats::label(format));
    }
}

} // namespace velotrine

#include "moc_ScreenshotFormatChips.cpp"
