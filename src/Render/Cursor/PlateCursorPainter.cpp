#include "Render/Cursor/PlateCursorPainter.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Cursor/CursorGlyph.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine::PlateCursorPainter {

PointerClip pointerClip(
    const LayerTransform& pose, const QSizeF& frame, double screenRectWidth, double layoutCornerRadius)
{
    using Shape = LayerTransform::MaskShape;
    const double r0 = frame.width() / std::max(screenRectWidth, 1.0) * layoutCornerRadius;
    const double shorter = std::min(frame.width(), frame.height());
    PointerClip clip { 0, pose };
    switch (pose.maskShape) {
    case Shape::rectangle:
        clip.radius = r0 > 0.5 ? r0 : 0;
        break;
    case Shape::rounded:
        clip.radius
            = pose.cornerRadius > 0.02 ? LayerFrameStyle::cornerRadius(pose, frame.width(), frame.height()) : r0;
        break;
    case Shape::circle:
        clip.radius = shorter * 0.5;
        break;
    case Shape::path:
        clip.radius = 0;
        break;
    }
    if ((pose.maskShape == Shape::rectangle || pose.maskShape == Shape::rounded) && clip.radius > 0.5) {
        clip.transform.maskShape = Shape::rounded;
        clip.transform.cornerRadius = std::max(pose.cornerRadius, clip.radius / std::max(shorter, 1.0));
    }
    return clip;
}

bool landsInWindow(const QSizeF& plateSize, const LayerTransform& pose, double mediaAspect,
    const ZoomLayout::Frame& zoom, const InteractionTrack::CursorSample& sample)
{
    if (!(plateSize.width() > 1 && plateSize.height() > 1))
        return true;
    const LayerFrameStyle::ContentLayout content
        = LayerFrameStyle::contentLayout(plateSize.width(), plateSize.height(), pose, mediaAspect);
    const double x = std::clamp(std::isfinite(sample.x) ? sample.x : 0.0, 0.0, 1.0);
    const double y = std::clamp(std::isfinite(sample.y) ? sample.y : 0.0, 0.0, 1.0);
    double u = (content.offsetX + content.width * x) / plateSize.width();
    double v = (content.offsetY + content.height * y) / plateSize.height();
    if (zoom.scale > 1.001) {
        u = (u - zoom.windowMinX) * zoom.scale;
        v = (v - zoom.windowMinY) * zoom.scale;
    }
    return u >= -0.002 && u <= 1.002 && v >= -0.002 && v <= 1.002;
}

void drawOnContent(QPainter& painter, const QRectF& drawRect, const InteractionTrack::CursorSample& sample,
    const CursorEnhancement& settings, double glyphScale, const std::optional<QString>& packageURL)
{
    const QPointF at(drawRect.x() + drawRect.width() * sample.x, drawRect.y() + drawRect.height() * sample.y);
    const QPointF ringAt(
        drawRect.x() + drawRect.width() * sample.clickX, drawRect.y() + drawRect.height() * sample.clickY);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CursorGlyph::drawSample(painter, at, ringAt, sample, settings, glyphScale, packageURL);
}

void draw(QPainter& painter, const QRectF& plate, const std::optional<LayerTransform>& pose,
    const LayerTransform& contentTransform, double mediaAspect, const ZoomLayout::Frame& zoom, Clip clip,
    const InteractionTrack::CursorSample& sample, const CursorEnhancement& settings, double glyphScale,
    const std::optional<QString>& packageURL, const LayerTransform* maskPose)
{
    if (!(sample.opacity > 0.01 || sample.clickFlash > 0.02))
        return;
    const bool plateUsable = plate.width() > 1 && plate.height() > 1;
    if (pose && !landsInWindow(plate.size(), *pose, mediaAspect, zoom, sample))
        return;

    const LayerFrameStyle::ContentLayout draw
        = LayerFrameStyle::contentLayout(plate.width(), plate.height(), contentTransform, std::max(mediaAspect, 0.05));
    const QRectF drawRect(plate.x() + draw.offsetX, plate.y() + draw.offsetY, draw.width, draw.height);

    painter.save();
    // The pointer draws antialiased: turned on after a clip is set, it makes the painter
    // rasterise every clip again, so it is on before.
    painter.setRenderHint(QPainter::Antialiasing);
    if (plateUsable) {
        if (clip == Clip::plate) {
            painter.setClipRect(plate, Qt::IntersectClip);
        } else if (clip == Clip::poseMask && pose) {
            QPainterPath mask = LayerFrameStyle::maskPath(maskPose ? *maskPose : *pose, plate);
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
    drawOnContent(painter, drawRect, sample, settings, glyphScale, packageURL);
    painter.restore();
}

} // namespace velotrine::PlateCursorPainter
