#include "Render/Layers/ExportTextOverlayPainter.h"

#include "Render/Layers/TextItemLooks.h"

namespace velotrine::ExportFrameRenderer {

void drawTextItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const TextExportItem& item, const LayerDrawOptions& options)
{
    TextItemLooks looks(snapshot, item, canvasSize, options);
    looks.draw(painter, looks.look(time));
}

void drawTextOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    for (const TextExportItem& item : snapshot.textOverlays) {
        if (item.track == track && item.isActive(time))
            drawTextItem(painter, time, snapshot, canvasSize, item, {});
    }
}

} // namespace velotrine::ExportFrameRenderer
