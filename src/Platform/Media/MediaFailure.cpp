#include "Platform/Media/MediaFailure.h"

#include "Platform/Media/FFmpeg.h"

#include <cerrno>

namespace velotrine {

VelotrineError mediaFailure(VelotrineError::Kind kind, const QString& message)
{
    if (kind == VelotrineError::Kind::recordingFailed)
        return VelotrineError::recordingFailed(message);
    if (kind == VelotrineError::Kind::speechFailed)
        return VelotrineError::speechFailed(message);
    return VelotrineError::exportFailed(message);
}

VelotrineError mediaFailure(VelotrineError::Kind kind, const QString& what, int ffmpegCode)
{
    if (ffmpegCode == AVERROR(ENOSPC))
        return VelotrineError::diskFull();
    return mediaFailure(kind, what + QStringLiteral(": ") + ffmpeg::errorText(ffmpegCode));
}

} // namespace velotrine
