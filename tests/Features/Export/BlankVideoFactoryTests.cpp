#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/BlankVideoFactory.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

int countFrames(const QString& path, QImage* first = nullptr)
{
    VideoFrameDecoder decoder(path);
    int frames = 0;
    while (auto frame = decoder.nextFrame()) {
        if (frames == 0 && first)
            *first = frame->image;
        ++frames;
    }
    return frames;
}

TEST(BlankVideoFactory, frameCountsHoldTheRateAndDurationAndAddTwoFrames)
{
    EXPECT_EQ(BlankVideoFactory::frameCount(10, 30), 302);
    EXPECT_EQ(BlankVideoFactory::frameCount(0.1, 30), 10); // 0.25 s at least
    EXPECT_EQ(BlankVideoFactory::frameCount(1, 120), 62); // written at 60
    EXPECT_EQ(BlankVideoFactory::frameCount(1, 5), 14); // written at 12
    EXPECT_EQ(BlankVideoFactory::frameCount(std::nan(""), std::nan("")), 17);
}

TEST(BlankVideoFactory, writesTheCanvasColourOpaqueAtAnEvenSizeIntoAMissingCacheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Package/Cache/canvas-plate.mp4"));
    {
        // A file left by an earlier export is replaced.
        QDir().mkpath(dir.filePath(QStringLiteral("Package/Cache")));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    BlankVideoFactory::make(10, 1081, 1921, QStringLiteral("#FF800080"), 30, path);
    VideoFrameDecoder decoder(path);
    EXPECT_EQ(decoder.naturalSize(), QSize(1080, 1920));
    QImage first;
    EXPECT_EQ(countFrames(path, &first), 302);
    const QRgb pixel = first.pixel(540, 960);
    EXPECT_NEAR(qRed(pixel), 255, 3);
    EXPECT_NEAR(qGreen(pixel), 128, 3);
    EXPECT_NEAR(qBlue(pixel), 0, 3);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST(BlankVideoFactory, unreadableAndTransparentColoursGiveBlackAndTinySidesBecomeTwo)
{
    QTemporaryDir dir;
    for (const QString& colour : { QStringLiteral("not a colour"), QStringLiteral("clear") }) {
        const QString path = dir.filePath(QStringLiteral("plate.mp4"));
        BlankVideoFactory::make(0.1, 1, 1, colour, 30, path);
        QImage first;
        EXPECT_EQ(countFrames(path, &first), 10);
        EXPECT_EQ(first.size(), QSize(2, 2));
        EXPECT_LE(qRed(first.pixel(0, 0)), 3) << qPrintable(colour);
        EXPECT_EQ(qAlpha(first.pixel(0, 0)), 255);
    }
}

TEST(BlankVideoFactory, aCancelLeavesNoPlate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plate.mp4"));
    std::stop_source stop;
    stop.request_stop();
    try {
        BlankVideoFactory::make(1, 64, 64, QStringLiteral("#FFFFFF"), 30, path, stop.get_token());
        FAIL();
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace velotrine
