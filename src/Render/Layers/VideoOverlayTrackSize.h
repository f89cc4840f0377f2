#pragma once

#include "Render/Frame/ExportRenderItems.h"

#include <QSize>
#include <QSizeF>

namespace velotrine::ExportFrameRenderer {

// The longer side of a track's picture is asked for in steps of this many pixels, so that a
// box growing by a few pixels keeps its picture.
inline constexpr int kOverlayTrackSideStep = 64;

// The picture the editor's canvas asks of a playing video overlay's track, so that the
// decoder's scaler makes each frame at about the size it is shown and the look and the mask
// work on those pixels only: a square bound (the decoder fits the frame inside it, keeping its
// aspect) whose side is the longer side of the media (`mediaSize`) scaled until the frame
// covers the overlay's content rectangle at `time` (its fit and crop; twice that on the tilted
// road, as the image overlays' pictures) at `deviceScale` pixels a canvas unit, rounded up to
// kOverlayTrackSideStep. Empty, meaning the track's own size, when that bound is no smaller
// than the media, when the media's size is not known, or when the look blurs: the blur's
// radius counts in the picture's pixels, so a smaller picture would blur more. Pure, any
// thread.
QSize videoOverlayTrackSize(
    const CameraExportItem& item, double time, const QSizeF& canvasSize, double deviceScale, QSize mediaSize);

} // namespace velotrine::ExportFrameRenderer
