#pragma once

#include "Features/Timeline/TimelineFilmstripCropOverlay.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

struct CanvasSettings;
struct TimelineClip;
struct VelotrineProject;

// Which part of the main screen clip's frames the canvas shows, at the clip's start: the
// canvas crop and fit, the polished shrink and the plate's own pose and crop. Pure; any
// thread.
namespace ClipFilmstripCropOverlay {

// None unless the clip is the primary main picture and a project is given.
std::optional<TimelineFilmstripCropOverlay> make(const VelotrineProject* project, const TimelineClip& clip);

// The recording's pixel size: the clip's media item's when both sides exceed 1, else the
// capture size, each side at least 2.
QSizeF recordingSize(const VelotrineProject& project, const TimelineClip& clip);
// The plate on the canvas before its own pose: the cropped recording placed by the fit mode
// in the padded canvas, shrunk by the polished screen scale.
QRectF plateRect(const CanvasSettings& canvas, const QSizeF& recording);

inline constexpr double kMaximumCanvasCrop = 0.45;

} // namespace ClipFilmstripCropOverlay

} // namespace velotrine
