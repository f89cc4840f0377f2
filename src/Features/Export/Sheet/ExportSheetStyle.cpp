#include "Features/Export/Sheet/ExportSheetStyle.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velotrine::ExportSheetStyle {

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    label->setPalette(pal);
}

QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, QFont::Weight weight)
{
    return plainLabel(text, font(pixelSize, weight), color);
}

QVBoxLayout* sectionColumn(QWidget* owner, const QString& title, const QString& subtitle)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(textLabel(title, 15, palette.primaryLabel, QFont::Bold));
    heading->addWidget(textLabel(subtitle, 12, palette.secondaryLabel));
    column->addLayout(heading);
    return column;
}

QLabel* sectionLabel(const QString& title)
{
    QLabel* label = textLabel(title.toUpper(), 11, VelotrineChromeContext::palette().secondaryLabel, QFont::DemiBold);
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    label->setFont(f);
    return label;
}

void paintRadioDot(QPainter& painter, const QPointF& center, bool selected)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? palette.controlAccent : withOpacity(palette.secondaryLabel, 0.45), 1.5));
    painter.drawEllipse(center, 7.25, 7.25);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.controlAccent);
        painter.drawEllipse(center, 4, 4);
    }
    painter.restore();
}

void paintChoiceFrame(QPainter& painter, const QRectF& rect, qreal radius, bool selected)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const qreal width = selected ? 1.5 : 1.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? palette.controlAccent : palette.hairline, width));
    const QRectF inside = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawRoundedRect(inside, radius - width / 2, radius - width / 2);
    painter.restore();
}

void paintCheckBox(QPainter& painter, const QPointF& center, bool on)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(center.x() - 8, center.y() - 8, 16, 16);
    painter.setBrush(on ? palette.controlChrome : QColor(Qt::transparent));
    painter.setPen(QPen(on ? palette.controlChrome : withOpacity(palette.secondaryLabel, 0.45), 1.5));
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3.25, 3.25);
    if (on)
        LucideIcon::paint(
            painter, Lucide::Icon::check, QRectF(center.x() - 5, center.y() - 5, 10, 10), 2.6, palette.primaryLabel);
    painter.restore();
}

} // namespace velotrine::ExportSheetStyle
