#include "Features/Editor/Preview/Chrome/CanvasCameraOutline.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Render/Layers/ExportCameraOverlayPainter.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace velotrine {

std::optional<CanvasCameraOutline> CanvasCameraOutline::make(const CameraPiPFields& fields)
{
    const CanvasLayerSwitches& on = fields.switches;
    if (!on.isSelected || !(on.isInteractive || on.selectInteractive) || !fields.project)
        return std::nullopt;
    const WebcamLayout& layout = fields.project->webcam;
    const TimelineClip& clip = fields.clip;
    const LayerTransform pose = LayerKeyframeSampler::transform(
        fields.time - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
    // No entrance or exit motion and no zoom sync: the bubble's resting place.
    const QRectF rect
        = ExportFrameRenderer::webcamBubbleRect(layout, pose, WebcamLayout::MotionSample {}, fields.canvasSize);
    if (rect.isEmpty())
        return std::nullopt;
    return CanvasCameraOutline { rect, radiusFor(layout, rect, fields.canvasSize.height()) };
}

double CanvasCameraOutline::radiusFor(const WebcamLayout& layout, const QRectF& rect, double canvasHeight)
{
    switch (layout.shape) {
    case WebcamLayout::Shape::rectangle:
    case WebcamLayout::Shape::portrait:
        return 0;
    case WebcamLayout::Shape::circle:
        return std::min(rect.width(), rect.height()) / 2;
    case WebcamLayout::Shape::rounded:
        break;
    }
    return std::max(layout.cornerRadius, kMinimumRoundedRadius) * canvasHeight / 1080;
}

void CanvasCameraOutline::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VelotrineChromeContext::palette().controlAccent, kLineWidth));
    painter.setBrush(Qt::NoBrush);
    // Stroked inside the bubble's edge.
    const double inset = kLineWidth / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    const double r = std::clamp(cornerRadius - inset, 0.0, std::min(inner.width(), inner.height()) / 2);
    painter.drawRoundedRect(inner, r, r);
    painter.restore();
}

} // namespace velotrine
