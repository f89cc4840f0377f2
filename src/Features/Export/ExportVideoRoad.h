#pragma once

#include "Features/Export/ExportRun.h"

#include <stop_token>

namespace velotrine {

// The road of an export for mp4, mov, gif and animated webp: the composition from the
// screen video (or a canvas plate) and the overlay videos, the audio mix for movies, the
// compositor's snapshot and instruction, then the image-sequence writer (gif, webp) or the
// movie encoder (H.264, HEVC and ProRes alike: our writer has all three). Reports 0.06, 0.12,
// (0.18, 0.22, 0.26 for movies), 0.28, (0.29 for H.264 and HEVC), 0.28 + 0.7 × the writer's
// fraction, and 1, never decreasing.
//
// The range that is encoded is checked against the animation limit again: the run measures
// the timeline, but the composition may run longer (a recording longer than its clips).
// A writer's failure sets the sink's last error to its message and throws it; an earlier
// file at the destination stays until the new one is complete.
namespace ExportVideoRoad {

void run(const ExportRunRequest& request, bool hasPreview, ExportRunSink& sink, std::stop_token stop);

} // namespace ExportVideoRoad

} // namespace velotrine
