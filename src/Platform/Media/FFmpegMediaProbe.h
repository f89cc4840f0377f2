#pragma once

#include "Core/Media/MediaProbe.h"

#include <QTransform>

struct AVStream;

namespace velotrine {

// The media probe over libavformat: opens the file through ffmpeg::openMediaInput (plain
// files, whitelisted containers only) and reads the stream headers, no frames. Stateless
// and thread-safe.
class FFmpegMediaProbe final : public MediaProbe {
public:
    MediaAsset probe(const QString& path) const override;
    // Through a VideoFrameDecoder limited to 4096×4096 (its frames are upright already).
    std::optional<QSize> firstFrameSize(const QString& path) const override;
    // A picture Qt reads by its content, or a file whose first video frame or, without video,
    // first sound decodes.
    bool decodes(const QString& path) const override;
};

namespace ffmpeg {

// The display matrix of a stream as a transform from the natural (coded) picture to the
// display, y down, in pixels: identity when the stream has none.
QTransform preferredTransform(const AVStream* stream);

} // namespace ffmpeg

} // namespace velotrine
