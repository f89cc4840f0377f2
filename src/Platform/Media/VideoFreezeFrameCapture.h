#pragma once

#include "Core/Media/FreezeFrameCapture.h"

namespace velotrine {

// The freeze-frame capture over the project's own decoder: the frame nearest the source time
// (the last frame for a time at or past it), a freeze still's PNG read as it is, mirrored or
// flipped as asked, written with QSaveFile as "Media/Freeze/<UPPER-UUID>.png" with fast zlib
// compression. Main thread.
class VideoFreezeFrameCapture final : public FreezeFrameCapture {
public:
    MediaReference captureSnapshot(
        const QString& sourcePath, double sourceSeconds, const QString& packagePath, const Options& options) override;
};

} // namespace velotrine
