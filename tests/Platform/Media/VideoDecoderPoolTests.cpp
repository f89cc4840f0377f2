#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoDecoderPool.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

int frameIndexAt(VideoFrameDecoder& decoder, double seconds)
{
    const auto frame = decoder.frameAt(seconds, FrameSelection::atOrBefore);
    return frame ? testPatternFrameIndex(frame->image) : -1;
}

TEST(VideoDecoderPool, keepsDecodersOpenButNeverServesARewrittenOrMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    TestPatternOptions options;
    options.durationSeconds = 1;
    writeTestPattern(path, options);

    VideoDecoderPool pool(2, 1);
    VideoDecoderPool::Lease first = pool.take(path);
    ASSERT_TRUE(first.decoder);
    const VideoFrameDecoder* kept = first.decoder.get();
    // Another grab at the same time gets a decoder of its own.
    VideoDecoderPool::Lease second = pool.take(path);
    ASSERT_TRUE(second.decoder);
    EXPECT_NE(second.decoder.get(), kept);
    EXPECT_EQ(frameIndexAt(*first.decoder, 0.5), 15);
    pool.give(std::move(second));
    pool.give(std::move(first));
    EXPECT_EQ(pool.openCount(), 1) << "one decoder kept per file";
    VideoDecoderPool::Lease again = pool.take(path);
    EXPECT_EQ(again.decoder.get(), kept) << "the kept decoder is used again";
    pool.give(std::move(again));

    // The file rewritten (longer, so another size) under the same name: a new decoder sees it.
    QFile::remove(path);
    options.durationSeconds = 2;
    writeTestPattern(path, options);
    VideoDecoderPool::Lease rewritten = pool.take(path);
    ASSERT_TRUE(rewritten.decoder);
    EXPECT_NEAR(rewritten.decoder->durationSeconds(), 2, 0.1);
    EXPECT_EQ(frameIndexAt(*rewritten.decoder, 1.5), 45);
    pool.give(std::move(rewritten));

    // At most `limit` files stay open; a file that is gone gives nothing.
    const QString other = dir.filePath("other.mp4");
    const QString third = dir.filePath("third.mp4");
    options.durationSeconds = 0.5;
    writeTestPattern(other, options);
    writeTestPattern(third, options);
    pool.give(pool.take(other));
    pool.give(pool.take(third));
    EXPECT_EQ(pool.openCount(), 2);
    QFile::remove(third);
    EXPECT_FALSE(pool.take(third).decoder);
    EXPECT_FALSE(pool.take(dir.filePath("none.mp4")).decoder);
}

} // namespace
} // namespace velotrine
