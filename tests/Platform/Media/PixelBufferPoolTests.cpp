#include "Platform/Media/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <thread>

namespace velotrine {
namespace {

TEST(PixelBufferPool, aBufferComesBackOnceItsLastImageGoesAndOnlyUpToTheBound)
{
    const auto pool = PixelBufferPool::make(2);
    const QSize size(1080, 4);
    const qsizetype row = 1088 * 4;
    const uchar* first = nullptr;
    {
        QImage image = pool->image(size, row, QImage::Format_ARGB32_Premultiplied, 256);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.bytesPerLine(), row);
        first = image.constBits();
        image.fill(Qt::red);
        const QImage copy = image; // shares the buffer
        image = QImage();
        EXPECT_EQ(pool->keptBuffers(), 0u);
    }
    EXPECT_EQ(pool->keptBuffers(), 1u);
    QImage again = pool->image(size, row, QImage::Format_ARGB32_Premultiplied, 256);
    EXPECT_EQ(again.constBits(), first);
    EXPECT_EQ(pool->allocatedBuffers(), 1u);

    // Four in use at once, all given back from another thread: two are kept.
    std::vector<QImage> many;
    for (int i = 0; i < 3; ++i)
        many.push_back(pool->image(size, row, QImage::Format_ARGB32_Premultiplied));
    many.push_back(std::move(again));
    std::thread([moved = std::move(many)]() mutable { moved.clear(); }).join();
    EXPECT_EQ(pool->keptBuffers(), 2u);
    EXPECT_EQ(pool->allocatedBuffers(), 4u);

    // Another size drops the kept ones and never takes a buffer of the old size back.
    QImage other = pool->image(QSize(64, 64), 256, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pool->keptBuffers(), 0u);
    const QImage back = pool->image(size, row, QImage::Format_ARGB32_Premultiplied);
    other = QImage();
    EXPECT_EQ(pool->keptBuffers(), 0u);
}

TEST(PixelBufferPool, imagesOutliveThePoolAndEmptySizesGiveNull)
{
    auto pool = PixelBufferPool::make(1);
    EXPECT_TRUE(pool->image(QSize(0, 5), 64, QImage::Format_ARGB32).isNull());
    QImage image = pool->image(QSize(8, 8), 32, QImage::Format_ARGB32);
    pool.reset();
    image.fill(Qt::blue);
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::blue));
}

// A buffer's note and stamp stay with the buffer while the pool keeps it, and go when the pool
// frees it: a buffer made later (often at the same address) starts with an empty note and no
// stamp. An image that is not the pool's has none.
TEST(PixelBufferPool, aNoteStaysWithItsBufferAndGoesWhenTheBufferIsFreed)
{
    const QSize size(64, 4);
    const auto noteKnown = [](const std::shared_ptr<UnderlayNote>& note) {
        note->underlayKey = 42;
        note->rows = RowSpans(4, { 1, 3 });
    };
    const auto keeping = PixelBufferPool::make(1);
    const PictureStamp stamp { 7, 3 };
    {
        const QImage first = keeping->image(size, 256, QImage::Format_ARGB32_Premultiplied);
        noteKnown(keeping->note(first));
        keeping->setStamp(first, stamp);
    }
    const QImage kept = keeping->image(size, 256, QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(keeping->note(kept)->knows(4));
    EXPECT_EQ(keeping->stamp(kept), stamp);
    // Asked of any pool, as the drawing of the picture asks.
    EXPECT_EQ(PixelBufferPool::stampOf(kept), stamp);
    const QImage foreign(size, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(keeping->note(foreign));
    keeping->setStamp(foreign, stamp);
    EXPECT_EQ(keeping->stamp(foreign), PictureStamp {});
    EXPECT_EQ(PixelBufferPool::stampOf(foreign), PictureStamp {});

    const auto freeing = PixelBufferPool::make(0);
    for (int i = 0; i < 8; ++i) {
        const QImage image = freeing->image(size, 256, QImage::Format_ARGB32_Premultiplied);
        const std::shared_ptr<UnderlayNote> note = freeing->note(image);
        ASSERT_TRUE(note);
        EXPECT_FALSE(note->knows(4)) << i;
        EXPECT_EQ(freeing->stamp(image), PictureStamp {}) << i;
        EXPECT_EQ(PixelBufferPool::stampOf(image), PictureStamp {}) << i;
        noteKnown(note);
        freeing->setStamp(image, stamp);
    }
}

} // namespace
} // namespace velotrine
