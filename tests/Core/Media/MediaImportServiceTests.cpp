#include "Core/Media/MediaImportService.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(MediaImportService, classify_goesByTheLowerCasedExtensionOnly)
{
    using Kind = MediaImportService::Kind;
    const std::pair<const char*, std::optional<Kind>> cases[] = {
        { "Media/screen.mov", Kind::video },
        { "/x/CLIP.MP4", Kind::video },
        { "a.webm", Kind::video },
        { "Audio/microphone.m4a", Kind::audio },
        { "take.AIFF", Kind::audio },
        { "Media/Freeze/frame.png", Kind::image },
        { "logo.svg", Kind::image },
        { "notes.txt", std::nullopt },
        { "no-extension", std::nullopt },
        { "archive.mov.zip", std::nullopt },
        { "missing/file/that/does/not/exist.mkv", Kind::video },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(MediaImportService::classify(QString::fromUtf8(path)), expected) << path;
}

} // namespace
} // namespace velotrine
