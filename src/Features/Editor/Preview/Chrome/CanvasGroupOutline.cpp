#include "Features/Editor/Preview/Chrome/CanvasGroupOutline.h"

#include "App/DesignSystem/LucideImage.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine {

std::optional<CanvasGroupOutline> CanvasGroupOutline::make(const GroupLayerFields& fields)
{
    if (!fields.switches.isSelected)
        return std::nullopt;
    const TimelineClip& group = fields.clip;
    QList<TimelineClip> inverted;
    for (const TimelineClip& child : fields.childClips) {
        if (CompoundLayer::pose(child, fields.time).invertMask)
            inverted.append(child);
    }
    LayerTransform t = CompoundLayer::pose(group, fields.time);
    if (!inverted.isEmpty()) {
        // The frame the inverted members cut, as the mask draws it.
        t = CompoundLayer::boundingTransform(inverted, fields.time);
        t.opacity = 1;
        t.maskShape = LayerTransform::MaskShape::rounded;
        t.cornerRadius = 0.01;
    }
    const QSizeF canvas = fields.canvasSize;
    const double w = std::max(
        GroupLayerView::kMinimumFrameSide, std::max(t.width, GroupLayerView::kMinimumFrameFraction) * canvas.width());
    const double h = std::max(
        GroupLayerView::kMinimumFrameSide, std::max(t.height, GroupLayerView::kMinimumFrameFraction) * canvas.height());
    CanvasGroupOutline outline;
    const double m = kFrameMargin;
    outline.frame = QRectF(t.x * canvas.width() - w / 2 - m, t.y * canvas.height() - h / 2 - m, w + 2 * m, h + 2 * m);
    outline.rotationDegrees = inverted.isEmpty() ? t.rotation : 0;
    outline.cornerRadius = std::max(CompoundLayer::chromeCornerRadius(t, w, h), 0.0);
    outline.opacity = std::clamp(t.opacity, 0.0, 1.0);
    outline.badge = badgeText(group, fields.childCount);
    outline.maskGroup = group.isMaskGroup;
    return outline;
}

QString CanvasGroupOutline::badgeText(const TimelineClip& group, int memberCount)
{
    // A label, even an empty one, is the name as the user typed it, as the timeline shows it.
    const QString name
        = group.label.value_or(group.isMaskGroup ? QStringLiteral("Mask group") : QStringLiteral("Compound"));
    return name + QStringLiteral(" \u00b7 ") + QString::number(memberCount);
}

void CanvasGroupOutline::paint(QPainter& painter) const
{
    const QColor compound = VelotrineTheme::compound();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * opacity);
    const QPointF centre = frame.center();
    painter.translate(centre);
    painter.rotate(rotationDegrees);
    painter.translate(-centre);

    QPen dashed(compound, kLineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setMiterLimit(10);
    dashed.setDashPattern({ 6 / kLineWidth, 4 / kLineWidth }); // in line widths
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    const double inset = kLineWidth / 2; // stroked inside the frame
    const double radius = std::max(cornerRadius - inset, 0.0);
    painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), radius, radius);

    QFont font = painter.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double icon = 10;
    const double gap = 4;
    const double textWidth = metrics.horizontalAdvance(badge);
    const double height = std::max(metrics.height(), icon) + 6;
    const QRectF capsule(frame.left() + kBadgeInset, frame.top() + kBadgeInset, 6 + icon + gap + textWidth + 6, height);
    QColor fill = compound;
    fill.setAlphaF(0.92f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, height / 2, height / 2);

    const LucideImage::Prepared glyph
        = LucideImage::prepare(maskGroup ? Lucide::Icon::crop : Lucide::Icon::layers, icon, 2.2);
    painter.save();
    painter.translate(capsule.left() + 6, capsule.center().y() - icon / 2);
    painter.setPen(QPen(Qt::white, glyph.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyph.path);
    painter.restore();

    painter.setFont(font);
    painter.setPen(Qt::white);
    // Plain text: the label comes from the project file.
    painter.drawText(QRectF(capsule.left() + 6 + icon + gap, capsule.top(), textWidth + 1, capsule.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, badge);
    painter.restore();
}

} // namespace velotrine
