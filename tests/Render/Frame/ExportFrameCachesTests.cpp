#include "Render/Frame/ExportFrameCaches.h"

#include "Core/Export/ExportMemoryBudget.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {
namespace {

using namespace std::chrono_literals;

TEST(ExportFrameCaches, aPackagePictureThatIsNoFileNeverStallsTheFrame)
{
    QTemporaryDir package;
    const QString fifo = package.filePath("picture.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ExportFrameRenderer::clearFrameCaches();
    auto read = std::async(std::launch::async, [&] { return ExportFrameRenderer::stillImage(fifo); });
    if (read.wait_for(10s) != std::future_status::ready) {
        // Unblock the reader so the test can end, then fail.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        FAIL() << "reading a FIFO blocked the frame";
    }
    EXPECT_FALSE(read.get());

    // A real picture still reads, upright and premultiplied, and is kept.
    const QString path = package.filePath("real.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(path));
    const std::optional<QImage> still = ExportFrameRenderer::stillImage(path);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->size(), QSize(40, 20));
    EXPECT_EQ(still->format(), QImage::Format_ARGB32_Premultiplied);
    QFile::remove(path);
    EXPECT_TRUE(ExportFrameRenderer::stillImage(path)) << "served from the cache";
}

TEST(ExportFrameCaches, theBudgetBoundsEachCacheByItsShareAndFollowsTheOutputSize)
{
    ExportFrameRenderer::clearFrameCaches();
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const std::size_t cost = ExportFrameRenderer::imageCost(picture);
    ExportFrameRenderer::setFrameCacheBudget(std::int64_t(cost) * 16);
    for (int i = 0; i < 10; ++i) {
        ExportFrameRenderer::videoOverlayFrameCache().insert(QString::number(i), picture, cost);
        ExportFrameRenderer::cameraFrameCache().insert(QString::number(i), picture, cost);
        ExportFrameRenderer::imageOverlayCache().insert(QString::number(i), picture, cost);
    }
    EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 6u) << "three eighths of the budget";
    EXPECT_EQ(ExportFrameRenderer::cameraFrameCache().count(), 2u) << "an eighth of it";
    EXPECT_EQ(ExportFrameRenderer::imageOverlayCache().count(), 3u) << "three sixteenths";
    // A smaller budget lets go of what no longer fits.
    ExportFrameRenderer::setFrameCacheBudget(std::int64_t(cost) * 8);
    EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 3u);
    EXPECT_EQ(ExportFrameRenderer::cameraFrameCache().count(), 1u);

    // The budget of a larger output is larger in proportion.
    EXPECT_EQ(ExportMemoryBudget::frameCacheBytes(QSize(3840, 2160)),
        4 * ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)));
    ExportFrameRenderer::setFrameCacheBudget(ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)));
    ExportFrameRenderer::clearFrameCaches();
}

// An export's caches: their own shares of their own budget, found only by the threads inside
// their scope, and the shared caches neither fed nor resized by them.
TEST(ExportFrameCaches, aCacheSetHasItsOwnBudgetAndServesOnlyTheThreadInsideItsScope)
{
    ExportFrameRenderer::clearFrameCaches();
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const std::size_t cost = ExportFrameRenderer::imageCost(picture);
    const std::size_t sharedVideoBudget = ExportFrameRenderer::videoOverlayFrameCache().maxCost();
    const std::size_t sharedBackgroundBudget = ExportFrameRenderer::backgroundFrameCache().maxCost();
    ExportFrameRenderer::FrameCacheSet exportCaches(std::int64_t(cost) * 16);
    {
        const ExportFrameRenderer::FrameCacheScope scope(&exportCaches);
        EXPECT_EQ(ExportFrameRenderer::FrameCacheScope::current(), &exportCaches);
        for (int i = 0; i < 10; ++i) {
            ExportFrameRenderer::videoOverlayFrameCache().insert(QString::number(i), picture, cost);
            ExportFrameRenderer::backgroundFrameCache().insert(QString::number(i), picture, cost);
        }
        EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 6u) << "three eighths of its own budget";
        EXPECT_EQ(ExportFrameRenderer::backgroundFrameCache().count(), 2u) << "an eighth of it";
        auto elsewhere = std::async(std::launch::async, [] {
            return std::pair(ExportFrameRenderer::videoOverlayFrameCache().count(),
                ExportFrameRenderer::videoOverlayFrameCache().maxCost());
        });
        EXPECT_EQ(elsewhere.get(), std::pair(std::size_t(0), sharedVideoBudget)) << "another thread: the shared one";
        {
            const ExportFrameRenderer::FrameCacheScope shared(nullptr);
            EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 0u);
        }
        EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 6u) << "the outer scope is back";
    }
    EXPECT_EQ(ExportFrameRenderer::FrameCacheScope::current(), nullptr);
    EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 0u);
    EXPECT_EQ(ExportFrameRenderer::backgroundFrameCache().count(), 0u);
    EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().maxCost(), sharedVideoBudget);
    EXPECT_EQ(ExportFrameRenderer::backgroundFrameCache().maxCost(), sharedBackgroundBudget);
    EXPECT_EQ(exportCaches.videoOverlay.count(), 6u);
}

} // namespace
} // namespace velotrine
