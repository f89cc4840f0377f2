#pragma once

#include "Features/Editor/Preview/Layers/CanvasPictureKey.h"
#include "Features/Editor/Preview/StageFrameOutline.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;

namespace velotrine {

class PreviewPlayer;
class PreviewStageTools;
struct CanvasFraming;
struct PreviewStackParameters;
struct PreviewStageParts;

// The preview stage's paint: the surround, the one frame renderer's picture of the shown time
// (kept while nothing it was rendered from moved, rendered off the main thread while the view
// moves), the status message, and the chrome over it (ghost guides, marquee, tools, outline,
// rulers and guides, group and text outlines, the selection's handles, the text editor).
// Main thread only; owned by the stage, whose parts and tools outlive it.
class PreviewStagePainter final : public QObject {
public:
    PreviewStagePainter(PreviewPlayer& stage, PreviewStageParts& parts, const PreviewStageTools& tools);
    ~PreviewStagePainter() override;

    // The whole stage, the painter in the stage's zoomed space; `region` is the paint's.
    void paint(QPainter& painter, const QRegion& region);
    // A view gesture ended: its picture is rendered off the main thread.
    void viewSettled() { m_viewSettling = true; }

    // The canvas picture of the last paint, at device pixels, and where it lies on the stage
    // (the canvas grown by the band layers over the edge may cover), in unzoomed points.
    const QImage& canvasImage() const { return m_canvasImage; }
    const QRectF& canvasImageRect() const { return m_canvasImageRect; }
    // How many paints rendered the canvas picture again (the others drew the kept one).
    std::uint64_t renderCount() const { return m_renderCount; }

private:
    // The gutter colour (black in presentation).
    QColor surroundColour() const;
    // The surround under the canvas: the widget filled with the surround colour, in the
    // painter's device space as it stands before the view transform, around `hole` (device
    // pixels) when there is one.
    void paintSurround(QPainter& painter, const std::optional<QRect>& hole) const;
    // The renderer's frame onto the stage, copied pixel for pixel where it can be.
    void drawCanvasImage(QPainter& painter) const;
    void paintMarquee(QPainter& painter) const;
    // The selected groups' outlines and badges, the webcam's outline, the selected text's
    // path and the selected key-chip row's outline.
    void paintLayerOutlines(QPainter& painter) const;
    CanvasPictureKey pictureKey(QSize device, const CanvasFraming& framing, const QRectF& imageRect) const;
    // Renders the picture of `key` on the thread pool; pictureRenderedElsewhere takes it in.
    void renderElsewhere(const CanvasPictureKey& key, QSize device, const CanvasFraming& framing);
    void pictureRenderedElsewhere(const CanvasPictureKey& key, const QImage& picture);

    PreviewPlayer& m_stage;
    PreviewStageParts& m_parts;
    const PreviewStageTools& m_tools;
    StageFrameOutline m_outline;
    std::uint64_t m_renderCount = 0;
    std::optional<CanvasPictureKey> m_pictureKey; // what m_canvasImage was rendered from
    std::optional<CanvasPictureKey> m_pendingPictureKey; // being rendered off the main thread
    bool m_viewSettling = false;
    // The pictures this window's canvas keeps, under the renderer's one budget.
    std::shared_ptr<ExportFrameRenderer::FrameCacheSet> m_caches;
    QImage m_canvasImage;
    FrameRenderer::FrameContent m_canvasContent; // where m_canvasImage holds pixels, when read
    // What the frame's stack holds below its layers while the plate rests in play.
    std::shared_ptr<ExportFrameRenderer::RestingBottom> m_restingBottom = FrameRenderer::makeRestingBottom();
    QRectF m_canvasImageRect;
};

} // namespace velotrine
