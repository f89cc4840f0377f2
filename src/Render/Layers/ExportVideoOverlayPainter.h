#pragma once

#include "Core/Models/TrackKind.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"
#include "Render/Layers/ExportLayerSupport.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// Video pictures over the canvas for one lane: the screen lane draws items on screen lanes,
// the broll lane every other item. Each is drawn as an image overlay is (groups, inverted
// mask, clip, look, content fit, mask, feather), with the canvas's polished corner radius in
// proportion to its width and its drop shadow (faded with the layer's opacity), and its
// frame colour behind fitted content. A hidden layer, or one without a picture, draws
// nothing at all. Any thread; the painter's state is restored.
void drawVideoOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    TrackKind track, const OverlayFrames& overlayFrames);
// One video picture as drawVideoOverlays draws it, at `time` whether or not it is active.
void drawVideoOverlayItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const CameraExportItem& item, const OverlayFrames& overlayFrames,
    const LayerDrawOptions& options);

// The picture of a video item at a time: the composition's frame for its track; the image
// file itself; else the file's frame at its source time (cached "v:<path>@<index>"), or,
// when that fails for media outside the imported folders (or missing), its 720 edit proxy
// ("...|proxy"). Nothing when none can be had.
// `pictureArrived` set, image media is read without waiting (videoItemSource).
std::optional<QImage> overlayPlateImage(const CameraExportItem& item, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, const std::function<void()>* pictureArrived = nullptr);

// Looks applied on the canvas to overlay frames and stills since the process started: each
// picture is graded once per look however often it is drawn (for tests and benchmarks).
std::uint64_t canvasOverlayLooksMade();

// A keyframe ghost's still (FrameLayerKind::videoStill): the frame of its file at its time,
// at most its edge long, from the editor canvas's still cache. Without `pictureArrived` the
// caller waits for it; with it, nothing until it is in, then that runs on the reading
// thread (a file that gives none is not asked again until it changes).
std::optional<QImage> videoStillPicture(const FrameLayer& layer, const std::function<void()>* pictureArrived);
// Draws it posed and graded as its clip at the layer's time (its own mask, no shadow), at its
// pose's opacity times the layer's; nothing without the clip in the snapshot or a picture.
void drawVideoStill(QPainter& painter, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const FrameLayer& layer, const LayerDrawOptions& options);

} // namespace velotrine::ExportFrameRenderer
