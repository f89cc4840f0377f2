#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QImage>
#include <QSizeF>

#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// The fast render path of the common frame: the background, then the overlay pass (image
// overlays, text, key display) with the screen plate at the screen lane's place in it, as one
// scaled, cropped drawing of the zoom window (motion blur on the composed plate), and the
// cursor. It declines, drawing
// nothing and returning false, for any frame it cannot draw exactly: a clipped canvas,
// rounded background corners, media backgrounds, active shapes, video or webcam overlays,
// masked plates (screenPlateRequiresFrameMask), 3-D tilts, rotated, translucent,
// path-masked or frame-filled plates, a running screen transition, clip looks and plate
// shadows. `camera` as for renderCPU. Any thread; writes only `destination`.
bool renderFastPlate(const QImage* source, QImage& destination, double time, const ExportRenderSnapshot& snapshot,
    std::optional<ZoomLayout::Frame> camera = std::nullopt);

// Whether the active clip's plate needs a frame mask: a feather above 0.001, a rounded or
// circular plate outline (CanvasScreenPlate::plateShape, the general path's own corners, so a
// posed rectangle takes the layout's corner radius scaled to the plate), or a posed plate
// whose own corner radius (LayerFrameStyle) exceeds 0.5.
bool screenPlateRequiresFrameMask(const ExportRenderSnapshot& snapshot, double time, const QSizeF& canvasSize,
    const CanvasPresentationLayout::Result& layout);

// The still picture of a reversed or freeze-frame screen clip at a frame time: the image
// file itself for image media; else the video frame at the source time (sourceIn for a
// freeze frame), cached in the video frame cache by "s:<path>@<index>" with index =
// round(source time x max(sample rate, 12)). Nothing without media, path or package.
// With `pictureArrived` (the editor's canvas) nothing is read in the call: the cached picture,
// else it is read on the thread pool (readLater), `pictureArrived` runs once it is in, and the
// newest picture this clip showed stands in (nothing if none).
std::optional<QImage> sampledScreenFrame(const TimelineClip& clip, double time, const ExportRenderSnapshot& snapshot,
    const std::function<void()>* pictureArrived = nullptr);

} // namespace velotrine::ExportFrameRenderer
