#pragma once

#include "Core/Media/FreezeFrameCapture.h"

namespace velotrine {

// The freeze-frame capture over the project's own decoder: the frame that FreezeFrameGrabber
// grabs (with the screen proxy as fallback for the screen recording only), a freeze still's
// PNG read as it is, mirrored or flipped as asked, written with the atomic file writer as
// "Media/Freeze/<UPPER-UUID>.png" (a UUID other than the entry's id) with fast zlib
// compression. Main thread.
class VideoFreezeFrameCapture final : public FreezeFrameCapture {
public:
    MediaReference captureSnapshot(
        const QString& sourcePath, double sourceSeconds, const QString& packageURL, const Options& options) override;
};

} // namespace velotrine
