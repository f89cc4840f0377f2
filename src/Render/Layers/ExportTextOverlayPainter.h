#pragma once

#include "Core/Models/TrackKind.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Layers/ExportLayerSupport.h"

#include <QPainter>
#include <QSizeF>

namespace velotrine::ExportFrameRenderer {

// Titles, captions and text clips of one lane (overlays or captions): each active item with
// its sampled style and pose, the opacity and clip of its groups, its box fitted to the text
// (unless fixed or following a path; only titles may reach beyond the canvas), its entrance
// and exit motion, drawn boxed in its pose or along its pen path in canvas space (there only
// the motion's opacity applies). Sizes follow the frame height (1080 = nominal). A clip that
// is gone or hidden by its groups draws nothing. Drawn at another size than the snapshot's
// render size, the texts are laid out at that size and scaled. Any thread; the painter's state
// is restored.
void drawTextOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track);
// One text as drawTextOverlays draws it, posed at `time` whether or not it is active.
void drawTextItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const TextExportItem& item, const LayerDrawOptions& options);

} // namespace velotrine::ExportFrameRenderer
