#include "Platform/Media/FFmpegLog.h"

#include "Platform/Media/FFmpeg.h"

#include <mutex>

namespace velotrine::ffmpeg {

void quietLogging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() == AV_LOG_INFO)
            av_log_set_level(AV_LOG_ERROR);
    });
}

} // namespace velotrine::ffmpeg
