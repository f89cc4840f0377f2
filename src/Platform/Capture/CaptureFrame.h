#pragma once

#include "Platform/Media/VideoFrameView.h"

#include <cstdint>
#include <memory>

namespace velotrine {

// One grabbed picture: BGRA pixels, owned by `storage` (a pooled buffer that goes back to
// its source when the last copy of the frame is released), and the steady-clock time of
// the grab. Cheap to move; copies share the pixels.
struct CaptureFrame {
    VideoFrameView pixels;
    std::int64_t timestampNs = 0; // std::chrono::steady_clock, nanoseconds
    // False for a picture the source marks as not showing new content (idle, blank or
    // suspended): such frames are neither written nor counted as lost.
    bool complete = true;
    std::shared_ptr<const void> storage;
};

} // namespace velotrine
