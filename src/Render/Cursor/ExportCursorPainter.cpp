#include "Render/Cursor/ExportCursorPainter.h"

#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Render/Cursor/PlateCursorPainter.h"
#include "Render/Frame/ExportFrameGeometry.h"

#include <algorithm>

namespace velotrine::ExportFrameRenderer {

void drawCursorAboveOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const ZoomLayout::Frame& zoom, const CanvasPresentationLayout::Result& layout, const QSizeF& canvasSize,
    PointerOutline outline)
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
    const LayerTransform merged
        = CanvasScreenPlate::mergedContentTransform(pose.value_or(LayerTransform::identity), layout);
    const double glyphScale = canvasSize.width() / double(std::max<std::int64_t>(snapshot.canvas.width, 1));
    std::optional<LayerTransform> rounded;
    if (pose && outline == PointerOutline::asShown)
        rounded = PlateCursorPainter::pointerClip(*pose, plate.size(), layout.screenRect.width(), layout.cornerRadius)
                      .transform;
    PlateCursorPainter::draw(painter, plate, pose, merged, mediaAspect, zoom,
        pose ? PlateCursorPainter::Clip::poseMask : PlateCursorPainter::Clip::plate, *sample, snapshot.cursor,
        glyphScale, snapshot.packageURL, rounded ? &*rounded : nullptr);
}

} // namespace velotrine::ExportFrameRenderer
