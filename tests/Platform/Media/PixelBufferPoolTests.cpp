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

} // namespace
} // namespace velotrine
