#include "Render/Masks/GroupClipMask.h"

#include "Core/Models/ShapePathBoolean.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Masks/LayerFeatherMask.h"

#include <algorithm>

namespace velotrine::CompoundLayer {
namespace {

void drawClippedToPath(QPainter& painter, QPainterPath path, const std::function<void(QPainter&)>& draw)
{
    painter.save();
    path.setFillRule(Qt::WindingFill);
    painter.setClipPath(path, Qt::IntersectClip);
    draw(painter);
    painter.restore();
}

} // namespace

void applyGroupClipMask(QPainter& painter, const TimelineClip& clip, double time, const QList<TimelineClip>& clips,
    const QSizeF& canvasSize, const std::function<void(QPainter&)>& draw)
{
    const std::optional<TimelineClip> group = clippingGroup(clip, clips);
    if (!group || !group->clipsToBounds) {
        draw(painter);
        return;
    }
    const double W = canvasSize.width();
    const double H = canvasSize.height();

    if (group->isMaskGroup) {
        if (std::optional<TimelineClip> source = maskSource(*group, clips)) {
            source->transform = pose(*source, time);
            if (const std::optional<QPainterPath> outline = ShapePathBoolean::canvasPath(*source, canvasSize)) {
                drawClippedToPath(painter, *outline, draw);
                return;
            }
        }
    }

    const LayerTransform p = pose(*group, time);
    const double bw = std::max(std::max(p.width, 0.04) * W, 24.0);
    const double bh = std::max(std::max(p.height, 0.04) * H, 24.0);
    const QRectF box(p.x * W - bw / 2, p.y * H - bh / 2, bw, bh);
    const double m = std::min(bw, bh);
    const double r = chromeCornerRadius(p, bw, bh) / std::max(m, 1.0);
    double radius = 0;
    if (r > 0.0001)
        radius = r * m > 0.5 ? r * m : 0.04 * m;
    radius = std::clamp(radius, 0.0, m / 2);
    const QPainterPath frame = roundedRectPath(box, radius);

    const double feather = MaskFeather::radius(p.maskFeather, bw, bh);
    LayerTransform shaped = p;
    shaped.width = bw / std::max(W, 1.0);
    shaped.height = bh / std::max(H, 1.0);
    shaped.cornerRadius = r;
    shaped.maskShape = LayerTransform::MaskShape::rounded;
    const SoftMaskShape kind = LayerMaskClip::kind(shaped, box.size());
    // Feathered through the mask image when one can be made, else the sharp rounded frame.
    LayerMaskClip::drawClipped(painter, frame, box, feather, kind, draw);
}

} // namespace velotrine::CompoundLayer
