#include "Features/Recording/RecordBar/RecordBarDisplayRow.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace velotrine {

RecordBarDisplayRow::RecordBarDisplayRow(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(65);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecordBarDisplayRow::setLook(const Look& look)
{
    if (m_look == look)
        return;
    m_look = look;
    update();
}

void RecordBarDisplayRow::setPicture(const QImage& picture)
{
    if (picture.cacheKey() == m_source.cacheKey() && !picture.isNull())
        return;
    m_source = picture;
    m_thumbnail = RecordBarPainting::filled(picture, kThumbnailSize, devicePixelRatioF());
    update();
}

void RecordBarDisplayRow::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const bool selected = m_look.slot.has_value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? withOpacity(palette.brandAccent, 0.08) : palette.elevated);
    painter.drawRoundedRect(bounds, 10, 10);

    const QRectF thumb(10, 10, kThumbnailSize.width(), kThumbnailSize.height());
    QPainterPath clip;
    clip.addRoundedRect(thumb, 8, 8);
    painter.fillPath(clip, palette.elevated);
    if (!m_thumbnail.isNull()) {
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(thumb.topLeft(), m_thumbnail);
        painter.restore();
    } else {
        const QRectF glyph(thumb.center() - QPointF(7, 7), QSizeF(14, 14));
        LucideIcon::paint(
            painter, Lucide::Icon::monitor, glyph, 2, selected ? palette.brandAccent : palette.secondaryLabel);
    }
    const double border = selected ? 1.5 : 1;
    painter.setPen(QPen(selected ? palette.brandAccent : palette.hairline, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(thumb.adjusted(border / 2, border / 2, -border / 2, -border / 2), 8, 8);

    // The name line: the name, then its badges; the name gives way when room runs out.
    const double textLeft = thumb.right() + 10;
    const double checkRoom = selected ? 26 : 0;
    const QFont nameFont = VelotrineTheme::systemFont(12, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    QStringList badges;
    if (m_look.display.isMain)
        badges.append(QStringLiteral("Main"));
    if (m_look.slot)
        badges.append(QString::number(*m_look.slot));
    const QFontMetricsF badgeMetrics(VelotrineTheme::systemFont(9, QFont::Bold));
    double badgeWidth = 0;
    for (const QString& text : badges)
        badgeWidth += badgeMetrics.horizontalAdvance(text) + 10 + 6;
    const double available = width() - 10 - checkRoom - textLeft - badgeWidth;
    const QString name = nameMetrics.elidedText(m_look.display.name, Qt::ElideRight, std::max(20.0, available));
    const double lineTop = height() / 2.0 - nameMetrics.height() - 1;
    painter.setFont(nameFont);
    painter.setPen(palette.primaryLabel);
    painter.drawText(QPointF(textLeft, lineTop + nameMetrics.ascent()), name);
    double x = textLeft + nameMetrics.horizontalAdvance(name) + 6;
    const double badgeTop = lineTop + (nameMetrics.height() - (badgeMetrics.height() + 4)) / 2;
    if (m_look.display.isMain)
        x += RecordBarPainting::badge(painter, { x, badgeTop }, QStringLiteral("Main"),
                 withOpacity(palette.controlAccent, 0.12), palette.controlAccent)
            + 6;
    if (m_look.slot)
        RecordBarPainting::badge(
            painter, { x, badgeTop }, QString::number(*m_look.slot), palette.brandAccent, Qt::white);

    const QFont sizeFont = VelotrineTheme::systemFont(10, QFont::Normal);
    painter.setFont(sizeFont);
    painter.setPen(palette.secondaryLabel);
    painter.drawText(QPointF(textLeft, height() / 2.0 + 1 + QFontMetricsF(sizeFont).ascent()),
        QStringLiteral("%1\u00d7%2").arg(m_look.display.width).arg(m_look.display.height));

    if (selected) {
        const QRectF check(width() - 10 - 16, height() / 2.0 - 8, 16, 16);
        LucideIcon::paint(painter, Lucide::Icon::circleCheck, check, 2, palette.brandAccent);
    }
    if (m_look.highlighted) {
        painter.setPen(QPen(palette.brandAccent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

} // namespace velotrine

#include "moc_RecordBarDisplayRow.cpp"
