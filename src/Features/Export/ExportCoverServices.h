#pragma once

#include "Features/MediaPreviews/ProjectCoverService.h"

namespace velotrine {

// What the running program makes covers with: the export's still renderer at high quality for
// the composed frame, and the freeze grabber for a raw frame of a movie. The cover service sits
// below the export, so the export hands it its renderer.
ProjectCoverService::Services exportCoverServices();

} // namespace velotrine
