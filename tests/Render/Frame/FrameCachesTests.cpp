#include "Render/Frame/FrameCaches.h"

#include "Core/Export/ExportMemoryBudget.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Layers/StrokePictureCache.h"
#include "Render/Text/StyledTextPainter.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {
namespace {

using namespace std::chrono_literals;

TEST(FrameCaches, aPackagePictureThatIsNoFileNeverStallsTheFrame)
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

TEST(FrameCaches, theBudgetBoundsEachCacheByItsShareAndFollowsTheOutputSize)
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
// their scope, and the application's caches neither fed nor resized by them.
TEST(FrameCaches, aCacheSetHasItsOwnBudgetAndServesOnlyTheThreadInsideItsScope)
{
    ExportFrameRenderer::clearFrameCaches();
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const std::size_t cost = ExportFrameRenderer::imageCost(picture);
    const std::size_t sharedVideoBudget = ExportFrameRenderer::videoOverlayFrameCache().maxCost();
    const std::size_t sharedBackgroundBudget = ExportFrameRenderer::backgroundFrameCache().maxCost();
    const auto exportCaches = ExportFrameRenderer::FrameCacheSet::make(std::int64_t(cost) * 16);
    {
        const ExportFrameRenderer::FrameCacheScope scope(exportCaches.get());
        EXPECT_EQ(ExportFrameRenderer::FrameCacheScope::current(), exportCaches.get());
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
        EXPECT_EQ(elsewhere.get(), std::pair(std::size_t(0), sharedVideoBudget)) << "another thread: the application's";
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
    const ExportFrameRenderer::FrameCacheScope again(exportCaches.get());
    EXPECT_EQ(ExportFrameRenderer::videoOverlayFrameCache().count(), 6u);
}

// A picture read without waiting is read once: a look that missed just before the read ended
// gets the picture it left, and starts no second read (nor a second arrival).
TEST(FrameCaches, aReadThatEndsJustAfterALookMissedIsNotStartedAgain)
{
    const QString key = QStringLiteral("test:read-once");
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    std::mutex mutex;
    std::optional<QImage> kept; // the cache the read fills; guarded by mutex
    std::atomic<int> reads { 0 };
    std::atomic<int> arrivals { 0 };
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const auto lookup = [&] {
        const std::lock_guard lock(mutex);
        return kept;
    };
    const auto read = [&] {
        ++reads;
        released.wait();
        const std::lock_guard lock(mutex);
        kept = picture;
        return true;
    };
    const auto arrived = [&] { ++arrivals; };
    const QString path = QStringLiteral("/nonexistent/picture.png");
    EXPECT_FALSE(ExportFrameRenderer::readLater(key, path, lookup, read, arrived));
    EXPECT_FALSE(ExportFrameRenderer::readLater(key, path, lookup, read, arrived)) << "under way: not read twice";

    // The next look misses, and the read ends before the reader asks whether one is under way.
    bool first = true;
    const auto lateLookup = [&]() -> std::optional<QImage> {
        if (!std::exchange(first, false))
            return lookup();
        release.set_value();
        EXPECT_TRUE(test::waitWithoutEvents([&] { return arrivals.load() == 1; }));
        return std::nullopt;
    };
    const std::optional<QImage> shown = ExportFrameRenderer::readLater(key, path, lateLookup, read, arrived);
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(shown) << "the picture the read left";
    EXPECT_EQ(shown->pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(reads.load(), 1);
    EXPECT_EQ(arrivals.load(), 1);
}

// Opening a project empties what was read from files, which may hold other pictures at the
// same paths now, and keeps what is keyed by everything it is drawn from: the next project's
// first frames find the laid-out texts, their shadows and the gradients instead of making them
// again, and what they find equals a fresh drawing. So do stroked paths.
TEST(FrameCaches, openingAProjectReadsFilesAgainAndKeepsTextsGradientsAndStrokesMadeBefore)
{
    ExportFrameRenderer::clearFrameCaches();
    QTemporaryDir package;
    const QString path = package.filePath("picture.png");
    const auto writePicture = [&](QColor colour) {
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path));
    };
    const auto stillColour = [&] {
        const std::optional<QImage> still = ExportFrameRenderer::stillImage(path);
        return still ? still->pixelColor(4, 4) : QColor();
    };
    writePicture(Qt::red);
    EXPECT_EQ(stillColour(), QColor(Qt::red));
    writePicture(Qt::blue);
    EXPECT_EQ(stillColour(), QColor(Qt::red)) << "kept until a project opens";

    // An upright title (drawn from a box sprite) and a turned one (its shadowed run).
    TextClipStyle title = TextClipStyle::titleDefault(QStringLiteral("Kept title"));
    title.fontName = test::testFontFamily();
    title.shadow = true;
    title.shadowBlur = 6;
    const auto drawTitles = [](const TextClipStyle& style) {
        QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 90, 160));
        QPainter painter(&image);
        StyledTextPainter::draw(style, painter, QRectF(20, 20, 400, 120), 1080, {}, 0.5, 0, 2);
        painter.translate(320, 240);
        painter.rotate(12);
        StyledTextPainter::draw(style, painter, QRectF(-200, -60, 400, 120), 1080, {}, 0.5, 0, 2);
        return image;
    };
    CanvasGradientSpec gradient = CanvasGradientSpec::defaultMidnight();
    const QSize gradientSize(320, 180);
    QPainterPath zigzag(QPointF(10, 10));
    zigzag.lineTo(60, 50);
    zigzag.lineTo(110, 10);
    QPen pen(QColor(250, 200, 0));
    pen.setWidthF(6);
    const auto drawStroke = [&] {
        QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        StrokePictureCache::strokePath(painter, zigzag, pen);
        return image;
    };
    const QImage titles = drawTitles(title);
    const QImage background = CanvasGradientPainter::cachedBackground(gradient, gradientSize, GradientLook::onScreen);
    const QImage stroke = drawStroke();
    EXPECT_EQ(drawStroke(), stroke) << "kept from its second drawing";

    ExportFrameRenderer::clearReadFrameCaches();
    EXPECT_EQ(stillColour(), QColor(Qt::blue)) << "the file is read again";
    const std::uint64_t made = StyledTextPainter::picturesMade();
    EXPECT_EQ(drawTitles(title), titles);
    EXPECT_EQ(StyledTextPainter::picturesMade(), made) << "the titles' layouts, sprites and shadows were kept";
    EXPECT_EQ(CanvasGradientPainter::cachedBackground(gradient, gradientSize, GradientLook::onScreen).cacheKey(),
        background.cacheKey())
        << "the gradient was kept";
    const std::uint64_t reused = StrokePictureCache::picturesReused();
    EXPECT_EQ(drawStroke(), stroke);
    EXPECT_EQ(StrokePictureCache::picturesReused(), reused + 1) << "the stroke was kept";

    // What differs is made anew.
    TextClipStyle other = title;
    other.text = QStringLiteral("Other words");
    EXPECT_NE(drawTitles(other), titles);
    EXPECT_GT(StyledTextPainter::picturesMade(), made);
    CanvasGradientSpec grainier = gradient;
    grainier.grain = 0.9;
    EXPECT_NE(CanvasGradientPainter::cachedBackground(grainier, gradientSize, GradientLook::onScreen), background);

    // The kept pictures are those a fresh drawing makes.
    ExportFrameRenderer::clearFrameCaches();
    const std::uint64_t beforeFresh = StyledTextPainter::picturesMade();
    EXPECT_EQ(drawTitles(title), titles);
    EXPECT_GT(StyledTextPainter::picturesMade(), beforeFresh);
    const QImage freshBackground
        = CanvasGradientPainter::cachedBackground(gradient, gradientSize, GradientLook::onScreen);
    EXPECT_NE(freshBackground.cacheKey(), background.cacheKey());
    EXPECT_EQ(freshBackground, background);
    const std::uint64_t reusedBeforeFresh = StrokePictureCache::picturesReused();
    EXPECT_EQ(drawStroke(), stroke);
    EXPECT_EQ(StrokePictureCache::picturesReused(), reusedBeforeFresh);
    ExportFrameRenderer::clearFrameCaches();
}

} // namespace
} // namespace velotrine
