#include "Core/Utilities/ErrorDetail.h"
#include "Platform/Media/FFmpeg.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace velotrine {
namespace {

TEST(FFmpegError, systemError_carriesTheAverrorCodeAndFFmpegsText)
{
    const SystemError error = ffmpeg::systemError(AVERROR(ENOENT));
    EXPECT_EQ(error.domain(), QStringLiteral("FFmpeg"));
    EXPECT_EQ(error.code(), AVERROR(ENOENT));
    EXPECT_EQ(velotrineDetail(error), ffmpeg::errorText(AVERROR(ENOENT)) + QStringLiteral(" (FFmpeg code -2)"));
    EXPECT_FALSE(error.description().isEmpty());
}

} // namespace
} // namespace velotrine
