#include "Features/Timeline/Blocks/ZoomLanePainter.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ZoomBlock.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Blocks/ClipBlockPainter.h"
#include "Features/Timeline/Panel/TimelineDurationBadge.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

const QFont& zoomLabelFont()
{
    static const QFont font = VelotrineTheme::systemFont(10, QFont::Bold);
    return font;
}

QColor zoomLaneOrange() { return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::orange); }

// A stroke drawn inside `rect`'s rounded edge.
void strokeZoomInside(QPainter& painter, const QRectF& rect, double radius, const QPen& pen)
{
    const double inset = pen.widthF() / 2;
    QPainterPath path;
    path.addRoundedRect(
        rect.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0), std::max(radius - inset, 0.0));
    painter.strokePath(path, pen);
}

} // namespace

void ZoomLanePainter::paintHint(QPainter& painter, const TimelineRowContext& row)
{
    static const QFont hintFont = VelotrineTheme::systemFont(11, QFont::Normal);
    painter.setFont(hintFont);
    painter.setPen(VelotrineChromeContext::palette().tertiaryLabel);
    painter.drawText(row.rect.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QStringLiteral("Click empty space to add zoom"));
}

void ZoomLanePainter::paintGhost(QPainter& painter, const ZoomBlockLayout::Ghost& ghost)
{
    const QColor orange = zoomLaneOrange();
    QPainterPath face;
    face.addRoundedRect(ghost.rect, kFaceRadius, kFaceRadius);
    painter.fillPath(face, withOpacity(orange, 0.32));
    QPen dashed(withOpacity(orange, 0.9), 1.2);
    dashed.setDashPattern({ 4 / 1.2, 3 / 1.2 });
    strokeZoomInside(painter, ghost.rect, kFaceRadius, dashed);

    static const QFont font = VelotrineTheme::systemFont(10, QFont::DemiBold);
    static const QString add = QStringLiteral("Add");
    constexpr double kIcon = 11;
    constexpr double kSpacing = 4;
    const double textWidth = QFontMetricsF(font).horizontalAdvance(add);
    const double left = ghost.rect.center().x() - (kIcon + kSpacing + textWidth) / 2;
    const double middle = ghost.rect.center().y();
    LucideIcon::paint(painter, Lucide::Icon::zoomIn, QRectF(left, middle - kIcon / 2, kIcon, kIcon), 2, orange);
    painter.setFont(font);
    painter.setPen(orange);
    painter.drawText(QRectF(left + kIcon + kSpacing, ghost.rect.top(), textWidth + 1, ghost.rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, add);
}

const QStaticText& ZoomLanePainter::text(const QString& label)
{
    auto found = m_labels.constFind(label);
    if (found == m_labels.cend()) {
        if (m_labels.size() > 512)
            m_labels.clear();
        QStaticText laidOut(label);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), zoomLabelFont());
        found = m_labels.insert(label, laidOut);
    }
    return *found;
}

void ZoomLanePainter::paintLabel(QPainter& painter, const QRectF& face, const QString& label)
{
    constexpr double kPadding = 4;
    const QRectF room = face.adjusted(kPadding, 0, -kPadding, 0);
    if (room.width() < 4)
        return;
    painter.setPen(Qt::white);
    const QStaticText& laidOut = text(label);
    const QSizeF size = laidOut.size();
    if (size.width() <= room.width()) {
        painter.setFont(zoomLabelFont());
        painter.drawStaticText(
            QPointF(room.center().x() - size.width() / 2, room.center().y() - size.height() / 2), laidOut);
        return;
    }
    // Shrunk as far as 70 %, then cut.
    const double scale = std::max(room.width() / size.width(), kLabelMinimumScale);
    QFont font = zoomLabelFont();
    font.setPixelSize(std::max(int(std::floor(font.pixelSize() * scale)), 1));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.horizontalAdvance(label) <= room.width()
        ? label
        : metrics.elidedText(label, Qt::ElideRight, room.width());
    painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void ZoomLanePainter::paintBlock(QPainter& painter, const ZoomBlockLayout::Block& block, const QString& label)
{
    const QColor orange = zoomLaneOrange();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(orange, block.selected ? 0.95 : 0.6));
    painter.drawPolygon(ClipBlockPainter::bodyPolygon(block.face, kFaceRadius, kFaceRadius));
    // The ramps follow the face's rounded ends, so no clip path is needed.
    const QColor ramp = withOpacity(Qt::white, 0.18);
    const double radius = kFaceRadius;
    const QRectF entry(block.face.left(), block.face.top(), block.entryRampWidth, block.face.height());
    const QRectF exit(
        block.face.right() - block.exitRampWidth, block.face.top(), block.exitRampWidth, block.face.height());
    painter.setBrush(ramp);
    painter.drawPolygon(ClipBlockPainter::bodyPolygon(entry, std::min(radius, entry.width()), 0));
    painter.drawPolygon(ClipBlockPainter::bodyPolygon(exit, 0, std::min(radius, exit.width())));
    painter.setBrush(Qt::NoBrush);
    paintLabel(painter, block.face, label);
    if (block.showsBadge)
        TimelineDurationBadge::paintSelectedDurationBadge(
            painter, block.face, block.visual.end - block.visual.start, false);
    if (block.selected) {
        strokeZoomInside(painter, block.face, kFaceRadius, QPen(withOpacity(Qt::white, 0.95), 1.5));
        ClipBlockPainter::paintGrips(painter, block.face);
    }
}

} // namespace velotrine
