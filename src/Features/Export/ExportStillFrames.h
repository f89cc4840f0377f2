#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/TimelineClip.h"
#include "Render/Frame/FrameRequest.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velotrine {
struct VelotrineProject;
}

namespace velotrine::ExportFrameRenderer {

// Single frames of a project drawn by the export renderer, for callers outside the video
// compositor, and the crop of a selected-layers export. Each render makes its own snapshot
// (no composition: screen and video pictures come from their files) and destination; only
// the frame caches are shared with a running export. Any thread.

// Each side rounded (halves away from zero), then even with a floor of 2: 1921 -> 1920, 1 -> 2.
// Throws VelotrineError::exportFailed for a side that is not finite or beyond 32767.
QSize stillRenderSize(const QSizeF& size);

// The one road of every still: the frame of the snapshot at a time, from the given track
// pictures, at the snapshot's render size, on the given path. Throws
// VelotrineError::exportFailed with `failure` when the frame cannot be allocated, and the
// render path's errors.
QImage stillFrame(std::shared_ptr<const ExportRenderSnapshot> snapshot, double seconds,
    std::vector<CompositionSourceFrame> sources, FramePath path, const QString& failure);

// One frame at `size` (made a still render size) through the general path, as video export
// frames are drawn. Throws VelotrineError::exportFailed ("Could not allocate parity frame")
// and the render path's errors.
QImage renderParityFrame(const VelotrineProject& project, const QString& packageURL, double seconds, const QSizeF& size,
    ExportSettings::QualityProfile quality);

// One frame no larger than maxPixelSize on its long edge (never enlarged; the canvas, each
// side at least 2), quality balanced, through the fast path with the general path as
// fallback; the screen picture is the active visible screen clip's frame when it can be had.
// Throws VelotrineError::exportFailed ("Could not allocate cover frame") and the render
// paths' errors.
QImage stillImage(const VelotrineProject& project, const QString& packageURL, double seconds, double maxPixelSize);

// The canvas rectangle (canvas units, y down) around the selected layers at a time: screen
// plates by their plate frame (the fitted screen rect when full canvas), other layers by
// their sampled box; hidden lanes left out, time ranges ignored (a freeze frame is posed at
// its start). Cut to the canvas and made integral (origin down, far edges up); nothing when
// no box remains or it is narrower or lower than 1.
std::optional<QRect> selectionBounds(const QList<TimelineClip>& clips, const VelotrineProject& project, double seconds);

// The integral rect of a union: origin rounded down, far edges up.
QRect integralRect(const QRectF& rect);

} // namespace velotrine::ExportFrameRenderer
