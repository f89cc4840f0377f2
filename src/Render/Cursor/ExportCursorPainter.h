#pragma once

#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QPainter>
#include <QSizeF>

namespace velotrine::ExportFrameRenderer {

// The enhanced cursor, the last thing drawn into an export frame, redrawn from the recorded
// interaction track: at the sample's position on the screen plate (placement, the layout's
// crop merged into the pose's, the plate's mask as clip, the zoom window magnified over the
// plate), glyph scale = frame width / canvas width.
// Nothing when the settings are off, there are no screen clips, no sample, a faint sample (opacity <= 0.01 and flash <=
// 0.02), during a freeze frame, or when the pointer lies outside the visible window (by 0.002). Both render paths draw
// it by this one rule, so they agree. Any thread; the painter's state is restored.
// The export cuts the pointer to the pose's own outline; the editor's canvas to the plate as it
// shows, with the rounding the layout gives a rectangle plate (PlateCursorPainter::pointerClip).
enum class PointerOutline { pose, asShown };
void drawCursorAboveOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const ZoomLayout::Frame& zoom, const CanvasPresentationLayout::Result& layout, const QSizeF& canvasSize,
    PointerOutline outline = PointerOutline::pose);

} // namespace velotrine::ExportFrameRenderer
