#pragma once

#include "Render/Frame/FrameRequest.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <optional>

namespace velotrine::FrameRenderer {

// The one frame renderer: draws the frame of a request, on the fast plate path when the
// request allows it and that path accepts the frame (its decline table is in
// ExportPlateRenderer.h), else on the general path. The screen picture is the snapshot's
// screen track (or the first picture of a track that is not an overlay's); the overlay and
// webcam tracks are oriented as the snapshot says. Throws VelotrineError::exportFailed with
// "Export compositor could not allocate frame" for a request without snapshot or
// destination, or with the render path's message. Any thread, any number at once.
QImage render(const FrameRequest& request);

// The destination the request draws into (see FrameRequest::allocateDestination); throws as
// render does.
QImage destinationFor(const FrameRequest& request);

// render, drawing into `previous` again when nothing else holds its pixels and it has the
// size and format the request draws (a preview redrawn every frame then allocates nothing);
// else into a new destination. `previous` is the drawn frame afterwards (null after a throw).
// `meanwhile` runs once on the calling thread: while a request drawn on one pool thread draws
// (so the caller's own work need not wait for it), else before the drawing. It must not touch
// the destination.
void renderReusing(const FrameRequest& request, QImage& previous, const std::function<void()>& meanwhile = {});

// Where a frame drawn again and again into one image (the stage's canvas, every tick) holds
// pixels other than 0 (transparent), read after its drawing: the rest of its band is clear, so
// the next drawing need not clear it and a copy of the frame need not blend it. Kept by the
// caller beside the image.
struct FrameContent {
    QRect bounds; // device pixels of the frame
    qint64 imageKey = 0; // the frame's QImage::cacheKey() when it was read
    // The bounds while `frame` is the image they were read from, unchanged since; else none.
    std::optional<QRect> of(const QImage& frame) const;
};

// renderReusing, noting in `content` where the drawn frame holds pixels (the whole frame for a
// request without a bleed band); the pixels of `previous` beyond its noted content are taken as
// clear.
void renderReusing(
    const FrameRequest& request, QImage& previous, FrameContent& content, const std::function<void()>& meanwhile = {});

// Draws the request into `destination` (Format_ARGB32_Premultiplied, the size drawn) and
// tells whether the fast path drew it; `meanwhile` as for renderReusing.
bool renderInto(const FrameRequest& request, QImage& destination, const std::function<void()>& meanwhile = {});

// An empty holder for FrameRequest::restingBottom, which its canvas keeps.
std::shared_ptr<ExportFrameRenderer::RestingBottom> makeRestingBottom();

} // namespace velotrine::FrameRenderer
