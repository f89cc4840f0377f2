#pragma once

#include "Core/Timeline/ZoomLayout.h"
#include "Platform/Media/UnderlayNote.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velotrine::ExportFrameRenderer {

// The oriented frames of the overlay and webcam video tracks, by composition track id.
using OverlayFrames = QHash<int, QImage>;

struct RestingBottom;

// The general render path: draws one whole export frame with QPainter into `destination`
// (Format_ARGB32_Premultiplied; its size is the canvas size): the background, the screen
// plate through CanvasScreenPlate::drawPosed (pose, crop, mask, feather, frame fill, drop
// shadow, zoom, motion blur; one layer per side of a running screen-clip transition), every
// layer of the visual stack back to front and the cursor on top.
// `source` is the composition's screen frame at this time, or null. Throws
// VelotrineError::exportFailed ("Could not lock export buffer") for a destination that is
// null or not premultiplied ARGB32. `camera` fixes the zoom camera (still renders,
// benchmarks); unset, it is composedZoomFrame of the time. A stack (the editor's canvas)
// replaces the plate, the lanes and the cursor by its own layers in its own order
// (FrameLayerStack.h), drawn over the same background. Any thread; writes only
// `destination` (and the stack's log and kept bottom).
struct LayerStackPlan {
    const QList<FrameLayer>* layers = nullptr;
    QList<FrameDrawEntry>* log = nullptr;
    const std::function<void()>* pictureArrived = nullptr; // see FrameRequest::onPictureArrived
    double checkerboardSquare = 0; // see FrameRequest::transparentCheckerboardSquare
    std::optional<QUuid> compoundEditGroupID; // see FrameRequest
    QMargins bleed; // see FrameRequest; the canvas is the destination less these
    std::optional<double> canvasFrameCornerRadius; // see FrameRequest
    GradientLook backgroundLook = GradientLook::exported; // see FrameRequest
    bool readsAhead = false; // see FrameRequest::isPlaying
    // Set for a destination drawn before whose pixels outside this rectangle are all 0: its
    // underlay leaves them unwritten.
    std::optional<QRect> heldPixels;
    // Set, the frame below the layers that change between renders is kept and drawn from
    // (LowerLayersCache.h): the snapshot drawn (the one renderCPU is given), shared, and the
    // request's pictures by track with their QImage::cacheKey.
    std::shared_ptr<const ExportRenderSnapshot> keptSnapshot;
    QList<std::pair<int, qint64>> pictures;
    QSet<QUuid> anticipatedLayers; // see FrameRequest
    UnderlayNote* underlayNote = nullptr; // see FrameRequest
    RestingBottom* restingBottom = nullptr; // see FrameRequest
};
void renderCPU(const QImage* source, QImage& destination, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, std::optional<ZoomLayout::Frame> camera = std::nullopt,
    const LayerStackPlan* stack = nullptr);

// A plain frame drawn into a pooled buffer (its note) whose last frame rested alike (the same
// plate, camera, underlay and everything else drawn, a picture of the same decoded run) draws
// again only the rows where its picture changed since and where either frame's pointer reaches;
// the other rows hold that frame's pixels, which are this frame's. For tests: how many frames
// were drawn so, in this process. Thread-safe.
std::size_t restFramesDrawn();

} // namespace velotrine::ExportFrameRenderer
