#include "Render/Frame/ExportFrameCaches.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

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

} // namespace
} // namespace velotrine
