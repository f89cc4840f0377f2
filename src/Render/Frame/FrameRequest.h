#pragma once

#include "Core/Timeline/ZoomLayout.h"
#include "Platform/Media/CompositionFrameRenderer.h"
#include "Platform/Media/UnderlayNote.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

namespace ExportFrameRenderer {
struct RestingBottom;
}

// Which of the two render paths may draw the frame.
enum class FramePath {
    any, // the fast plate path, or the general path when it declines
    general, // always the general path
};

// Everything one frame is drawn from: the media layer's part (time in seconds, output size,
// the decoded pictures of the composition's tracks by track id) and the renderer's part (the
// frozen render state and the editor's wishes). The export, the stills, the tool and the
// editor's canvas all fill this one request.
struct FrameRequest : CompositionFrameRequest {
    // The render state; a request without one fails. Its quality profile (the snapshot is
    // made for one) sets the tuning: Lanczos downscale, source edge, static frame reuse.
    std::shared_ptr<const ExportRenderSnapshot> snapshot;
    // Layers left out by clip id (a text being edited in place): plates, pictures, webcams,
    // texts and shapes alike.
    QSet<QUuid> omittedLayers;
    // Layers drawn again over the finished frame, each at its own time and opacity through
    // the painters of `layers` (the editor's keyframe ghosts; a group as the picture of its
    // members): from the whole render state, left-out layers included, over the band and
    // inside the canvas frame's clip.
    QList<FrameLayer> ghosts;
    bool drawCursor = true; // the enhanced cursor, when the project shows one
    FramePath path = FramePath::any;
    // The editor canvas's own stack, back to front (FrameLayer.h): it replaces the plate, the
    // lanes and the cursor of the export's order and always takes the general path; the frame
    // below the lowest layer that changes between its renders is kept and drawn from
    // (LowerLayersCache.h). Unset: the export's order.
    std::optional<QList<FrameLayer>> layers;
    // With `layers`: picture files not in the renderer's bounded cache yet are read on the
    // thread pool instead of in the drawing, their layers draw nothing until then, and this
    // runs on the reading thread once one is in (the canvas repaints). A file that cannot be
    // read draws nothing, as in the export.
    std::function<void()> onPictureArrived;
    // The editor shows a transparent background as a checkerboard of squares this many pixels
    // wide (CanvasCheckerboard.h), with square corners; 0 leaves it transparent, as the
    // export does.
    double transparentCheckerboardSquare = 0;
    // How the background reads and where its rounded corners cut. Exported: colours read by
    // the drawing reader, the export's gradient, the finished frame cut at the corners (unless
    // a band lets layers over the edge show). On screen (the editor's canvas): colours read as
    // the views read them, the on-screen gradient with grain, and only the background rounded;
    // the layers keep their own shapes.
    GradientLook backgroundLook = GradientLook::exported;
    // The compound open for editing on the canvas: its members at any depth are drawn uncut
    // by their groups (none: the top level, as the export draws).
    std::optional<QUuid> compoundEditGroupID;
    // The editor's canvas: a band of pixels around the canvas that layers hanging over its
    // edge may cover. The destination is the canvas grown by it (renderSize stays the
    // canvas's own size); the background stays inside the canvas. The general path only.
    QMargins bleed;
    // Clips the background and the layers to the canvas rect with rounded corners of this
    // many pixels; unset, a layer over the edge shows in the bleed band.
    std::optional<double> canvasFrameCornerRadius;
    // Tests and traces: each layer of `layers` is appended here as the renderer reaches it.
    QList<FrameDrawEntry>* drawLog = nullptr;
    // Fixes the zoom camera (stills, benchmarks); unset, it is the composed zoom of the time.
    std::optional<ZoomLayout::Frame> camera;
    // The editor's canvas while its live zoom camera plays or scrubs: the camera draws no
    // motion blur (it would smear every tick). The export never sets it.
    bool suppressZoomMotionBlur = false;
    // The editor's canvas while playing (with onPictureArrived): a video background's next
    // frames are read ahead on the thread pool, so each tick finds its frame in.
    bool isPlaying = false;
    // With `layers`: the clips (or groups of clips) a gesture is likely to change next, the
    // editor's selection while paused. The frames below and above their layers are kept from
    // this drawing, so a gesture's first step draws only from those layers up.
    QSet<QUuid> anticipatedLayers;
    // Makes the destination (the caller may hand out pooled images): a
    // Format_ARGB32_Premultiplied image whose size is the size drawn; a null image fails the
    // request. Unset: a new image of renderSize, or of the snapshot's size when renderSize is
    // empty. Hand out images no one else references, or the drawing detaches a copy.
    std::function<QImage()> allocateDestination;
    // Draws the frame on one thread of the global pool. Qt's raster engine splits every large
    // scaled or clipped image draw over that pool, waking its threads for each, unless it runs
    // there: a frame redrawn every tick (the editor's canvas) spends more waking them than
    // drawing. The picture is the same; the calling thread waits for it.
    bool drawOnOnePoolThread = false;
    // A pooled destination's note (the export's frames): the destination equals the underlay it
    // names except within its rows, so laying that underlay again writes only those rows; the
    // drawing sets the underlay it lays in `laid`. Unset: the underlay is laid whole.
    UnderlayNote* underlayNote = nullptr;
    // The editor's canvas while playing, with `layers`: what its stack holds below its other
    // layers while the plate at the bottom rests, kept here from frame to frame
    // (FrameRenderer::makeRestingBottom), so that a frame draws the plate again only where the
    // recording's picture changed; a paused frame empties it. One canvas's, for one drawing at a
    // time.
    std::shared_ptr<ExportFrameRenderer::RestingBottom> restingBottom;
};

} // namespace velotrine
