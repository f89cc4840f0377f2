#pragma once

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QString>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {
struct FrameLayer;
}

namespace velotrine::ExportFrameRenderer {

// What every layer painter of an export frame shares. Pure functions; any thread.

// How one layer is drawn when the editor's canvas names it in its own stack; the export
// draws every layer with the defaults.
struct LayerDrawOptions {
    double opacity = 1; // multiplies the layer's effective opacity
    bool backdrop = true; // its inverted-mask veil
    bool maskSourceShown = false; // a group's mask source drawn (selected) instead of left out
    // Set (the editor's canvas): a picture file not in the cache yet is read on the thread
    // pool, the layer draws nothing until then, and this runs on that thread once it is in.
    const std::function<void()>* pictureArrived = nullptr;
    // The compound open for editing on the canvas: its members are not cut by their groups.
    std::optional<QUuid> compoundEditGroupID;
    bool privacyMark = false; // a privacy blur's eye mark (the editor's canvas only)
    bool motionHeld = false; // text: no entrance or exit motion (the editor's canvas only)
    bool selectionBackdrop = false; // text: the selected box lightened (the editor's canvas only)
    // Video overlays on the editor's canvas: the layer whose still (stillPath) stands in for
    // a picture the composition does not play, so the paint never decodes.
    const FrameLayer* stillLayer = nullptr;
    // The editor's canvas while playing: each picture shows for a few ticks at most.
    bool playing = false;
};

// The opacity a layer is drawn with: its pose's opacity times the sampled opacity of each
// enclosing group (at most 32 ancestors), clamped to 0...1 (not a number: 0). Without the
// clip in `clips`, the pose's own opacity unchanged.
double effectiveOpacity(const LayerTransform& pose, const QUuid& clipID, double time, const QList<TimelineClip>& clips);
// The same for a clip already found, its groups found in the list or by the lookups.
double effectiveOpacity(
    const LayerTransform& pose, const TimelineClip& clip, double time, const QList<TimelineClip>& clips);
double effectiveOpacity(
    const LayerTransform& pose, const TimelineClip& clip, double time, const CompoundLayer::ClipLookups& lookups);

// Where a picture posed by LayerMotion::drawPosed in the box of `styled`, placed by the content
// fit and clipped to its mask and the feather of `pose`, can touch the canvas: the posed box,
// the soft edge's pad and a pixel.
QRectF posedPictureReach(const QSizeF& canvasSize, const LayerTransform& pose, const LayerTransform& styled);

// The filter context the posed drawing of export layers runs with, so tilted layers take the
// perspective road.
const FilterContext* exportFilterContext();

// Where the picture of a video or webcam item comes from at a time: `ready` holds the
// composition's frame for its track or, for image media, the picture itself; otherwise the
// resolved file is read at sourceTime (sourceIn for a held frame), cached by frameIndex =
// round(sourceTime x max(sample rate, 12)). Nothing without a package or a path inside it,
// or for image media that cannot be read. With `pictureArrived` (the editor's canvas) image
// media is read without waiting: nothing until it is in (LayerDrawOptions).
struct VideoItemSource {
    std::optional<QImage> ready;
    QString path;
    double sourceTime = 0;
    long long frameIndex = 0;
};
std::optional<VideoItemSource> videoItemSource(const CameraExportItem& item, double time,
    const ExportRenderSnapshot& snapshot, const OverlayFrames& overlayFrames,
    const std::function<void()>* pictureArrived = nullptr);

} // namespace velotrine::ExportFrameRenderer
