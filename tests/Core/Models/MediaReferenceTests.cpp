#include "Core/Models/MediaReference.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

#define MEDIA_ID R"("id":"3F2E1D0C-BA98-4765-8321-0FEDCBA98765")"

TEST(MediaReference, roundTripsWithOptionalFacts)
{
    test::expectRoundTrips<MediaReference>({
        { "{" MEDIA_ID R"(,"relativePath":"Media/screen.mov","isExternal":false})",
            "{" MEDIA_ID R"(,"relativePath":"Media/screen.mov","isExternal":false})" },
        { "{" MEDIA_ID R"(,"relativePath":"/abs/clip.mp4","isExternal":true,"bookmarkData":"L2Ficy9jbGlwLm1wNA==",)"
          R"("duration":{"value":30,"timescale":10},"width":1920.0,"height":1080,"extra":null})",
            "{" MEDIA_ID R"(,"relativePath":"/abs/clip.mp4","isExternal":true,"bookmarkData":"L2Ficy9jbGlwLm1wNA==",)"
            R"("duration":{"seconds":3},"width":1920,"height":1080})" },
        { R"({"relativePath":"a.mov","isExternal":false})", nullptr },
        { "{" MEDIA_ID R"(,"isExternal":false})", nullptr },
        { "{" MEDIA_ID R"(,"relativePath":"a.mov"})", nullptr },
        { "{" MEDIA_ID R"(,"relativePath":"a.mov","isExternal":0})", nullptr },
        { "{" MEDIA_ID R"(,"relativePath":"a.mov","isExternal":false,"width":12.5})", nullptr },
        { "{" MEDIA_ID R"(,"relativePath":"a.mov","isExternal":false,"bookmarkData":"not base64!"})", nullptr },
    });
    const auto media = test::readRecord<MediaReference>(
        "{" MEDIA_ID R"(,"relativePath":"x","isExternal":true,"bookmarkData":"L2Ficy9jbGlwLm1wNA=="})");
    EXPECT_EQ(media.bookmarkData, QByteArray("/abs/clip.mp4"));
}

TEST(MediaReference, videoFilesGoByExtensionInAnyCase)
{
    const std::pair<const char*, bool> cases[] = {
        { "Media/screen.MOV", true },
        { "clip.mp4", true },
        { "a/b.m4v", true },
        { "x.webm", true },
        { "Media/Freeze/still.png", false },
        { "movie.mov/file", false },
        { "mov", false },
        { "a.mkv", false },
    };
    for (const auto& [path, video] : cases) {
        MediaReference media;
        media.relativePath = QString::fromUtf8(path);
        EXPECT_EQ(media.isVideoFile(), video) << path;
    }
}

} // namespace
} // namespace velotrine
