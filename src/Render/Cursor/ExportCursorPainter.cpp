#include "Render/Cursor/ExportCursorPainter.h"

#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Cursor/CursorGlyph.h"
#include "Render/Frame/ExportFrameGeometry.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

void drawCursorAboveOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const ZoomLayout::Frame& zoom, const CanvasPresentationLayout::Result& layout, const QSizeF& canvasSize)
{
    if (!snapshot.drawCursorOverlay || !snapshot.cursor.visible || snapshot.screenClips.isEmpty())
        return;
    const std::optional<InteractionTrack::CursorSample> sample
        = snapshot.interactions.cursorSample(time, snapshot.cursor, snapshot.screenClips);
    if (!sample || !(sample->opacity > 0.01 || sample->clickFlash > 0.02))
        return;
    const std::optional<TimelineClip> active = activeScreenClip(time, snapshot);
    // A freeze frame stands still: a pointer moving over it would be a lie.
    if (active && active->kind == ClipKind::freezeFrame)
        return;
    std::optional<LayerTransform> pose;
    if (active)
        pose = CanvasScreenPlate::plateFrameTransform(*active, time);
    const QRectF plate = plateRect(active, time, canvasSize, layout, snapshot.canvas);
    const double mediaAspect = snapshot.captureAspect.width() / std::max(snapshot.captureAspect.height(), 1.0);
    const bool plateUsable = plate.width() > 1 && plate.height() > 1;

    if (plateUsable && pose) {
        const LayerFrameStyle::ContentLayout content
            = LayerFrameStyle::contentLayout(plate.width(), plate.height(), *pose, mediaAspect);
        double u = (content.offsetX + content.width * std::clamp(sample->x, 0.0, 1.0)) / plate.width();
        double v = (content.offsetY + content.height * std::clamp(sample->y, 0.0, 1.0)) / plate.height();
        if (zoom.scale > 1.001) {
            u = (u - zoom.windowMinX) * zoom.scale;
            v = (v - zoom.windowMinY) * zoom.scale;
        }
        if (u < -0.002 || u > 1.002 || v < -0.002 || v > 1.002)
            return;
    }

    const LayerTransform merged
        = CanvasScreenPlate::mergedContentTransform(pose.value_or(LayerTransform::identity), layout);
    const LayerFrameStyle::ContentLayout draw
        = LayerFrameStyle::contentLayout(plate.width(), plate.height(), merged, std::max(mediaAspect, 0.05));
    const QRectF drawRect(plate.x() + draw.offsetX, plate.y() + draw.offsetY, draw.width, draw.height);

    painter.save();
    if (plateUsable) {
        if (!pose) {
            painter.setClipRect(plate, Qt::IntersectClip);
        } else {
            QPainterPath mask = LayerFrameStyle::maskPath(*pose, plate);
            mask.setFillRule(Qt::WindingFill);
            painter.setClipPath(mask, Qt::IntersectClip);
        }
        const double s = std::max(zoom.scale, 1.0);
        if (s > 1.001) {
            painter.translate(plate.x(), plate.y());
            painter.scale(s, s);
            painter.translate(
                -plate.x() - plate.width() * zoom.windowMinX, -plate.y() - plate.height() * zoom.windowMinY);
        }
    }
    const QPointF at(drawRect.x() + drawRect.width() * sample->x, drawRect.y() + drawRect.height() * sample->y);
    const QPointF ringAt(
        drawRect.x() + drawRect.width() * sample->clickX, drawRect.y() + drawRect.height() * sample->clickY);
    const double glyphScale = canvasSize.width() / double(std::max<std::int64_t>(snapshot.canvas.width, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CursorGlyph::drawSample(painter, at, ringAt, *sample, snapshot.cursor, glyphScale, snapshot.packageURL);
    painter.restore();
}

} // namespace velotrine::ExportFrameRenderer
