#pragma once

#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Layers/ExportLayerSupport.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// The webcam bubbles: every active camera item whose groups show it, shaped by the project's
// webcam layout (rounded or circle square of the pose's width, rectangle or portrait of its
// size, at least 0.08 of the canvas), moved and faded by the entrance and exit of its run of
// pieces, scaled about its corner by the zoom sync, with its shadow, black backing, mirrored
// live picture (a held frame is never mirrored), aspect fill and border. The bubble is
// composed on its own layer and laid over the frame source-over at its alpha (motion x
// groups x layout visibility), so a fading bubble never punches a hole in the frame; at
// alpha 0 it is skipped. Any thread; the painter's state is restored.
void drawCameraOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const OverlayFrames& overlayFrames);
// Forgets the bubbles kept as drawn (the frame caches are cleared with them).
void clearKeptBubbles();
// Bubbles laid from memory since the process started (for tests).
std::uint64_t keptBubblesReused();

// One webcam bubble as drawCameraOverlays draws it, at `time` whether or not it is active.
void drawCameraItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const CameraExportItem& item, const OverlayFrames& overlayFrames, const LayerDrawOptions& options);

// The bubble's rectangle before the zoom-sync scale: a side enlarged to 1 pixel grows away
// from the layout's corner.
QRectF webcamBubbleRect(const WebcamLayout& layout, const LayerTransform& pose,
    const WebcamLayout::MotionSample& motion, const QSizeF& canvasSize);

// The picture of a camera item at a time: the composition's frame for its track, the image
// file itself, or the file's frame at sourceSeconds (cached as "cam:<path>@<index>" in the
// camera cache, then the video frame cache). Nothing when none can be had.
// `pictureArrived` set, image media is read without waiting (videoItemSource).
std::optional<QImage> cameraFrame(const CameraExportItem& item, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, const std::function<void()>* pictureArrived = nullptr);

} // namespace velotrine::ExportFrameRenderer
