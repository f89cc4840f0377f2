#include "Platform/Media/VideoFrameGrabbing.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/ImageDownscale.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoDecoderPool.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velotrine {
namespace {

bool isMarker(QColor c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }

// 2 s at 30 fps of 320 × 240 with keyframes every 30 frames, plain and turned 90° by its
// display matrix, and an audio-only file.
class VideoFrameGrabbingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        TestPatternOptions options;
        writeTestPattern(path("plain.mp4"), options);
        options.rotationDegrees = 90;
        writeTestPattern(path("turned.mov"), options);
        TestPatternOptions sound;
        sound.hasVideo = false;
        sound.audio = TestPatternAudio::aac;
        writeTestPattern(path("a.m4a"), sound);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString path(const char* name) { return s_dir->filePath(QString::fromLatin1(name)); }

    static QTemporaryDir* s_dir;
};
QTemporaryDir* VideoFrameGrabbingTest::s_dir = nullptr;

TEST(VideoFrameGrabbing, readerOutputSizeScalesDownRoundsAndKeepsTwoPixels)
{
    struct Case {
        QSize natural;
        double maxPixel;
        QSize expected;
    };
    const Case cases[] = {
        { { 1920, 1080 }, 96, { 96, 54 } },
        { { 10, 4 }, 96, { 10, 4 } },
        { { 3, 1 }, 96, { 3, 2 } },
        { { 1080, 1920 }, 160, { 90, 160 } },
        { { 0, 0 }, 96, { 2, 2 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoFrameGrabbing::readerOutputSize(c.natural, c.maxPixel), c.expected) << c.natural.width();
}

TEST(VideoFrameGrabbing, downscaleLimitsTheLongerSideOnly)
{
    QImage wide(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::red);
    EXPECT_EQ(downscale(wide, 96).size(), QSize(96, 54));
    QImage square(64, 64, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::blue);
    const QImage same = downscale(square, 96);
    EXPECT_EQ(same.cacheKey(), square.cacheKey()) << "the picture itself";
    EXPECT_EQ(downscale(QImage(1000, 1, QImage::Format_ARGB32_Premultiplied), 10).size(), QSize(10, 1));
}

TEST_F(VideoFrameGrabbingTest, sizesOfTheGeneratorTheReaderAndTheFilmstrip)
{
    EXPECT_EQ(VideoFrameGrabbing::grabWithGenerator(path("plain.mp4"), 1, 96).size(), QSize(192, 144));
    EXPECT_EQ(VideoFrameGrabbing::grabWithGenerator(path("plain.mp4"), 1, 60).size(), QSize(120, 90));
    EXPECT_EQ(VideoFrameGrabbing::grabWithReader(path("plain.mp4"), 1, 96).size(), QSize(96, 72));
    const auto frames = VideoFrameGrabbing::grabFrames(path("plain.mp4"), { 0.5 }, 96);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.begin()->second.size(), QSize(128, 96)) << "fitted into 192 x 96";
}

TEST_F(VideoFrameGrabbingTest, generatorTurnsUprightAndReaderKeepsTheStoredOrientation)
{
    const QImage upright = VideoFrameGrabbing::grabWithGenerator(path("turned.mov"), 0.5, 160);
    ASSERT_EQ(upright.size(), QSize(240, 320));
    // Turned a quarter clockwise, the stored top-left marker lies at the top right.
    EXPECT_TRUE(isMarker(upright.pixelColor(upright.width() - 6, 6)));
    EXPECT_FALSE(isMarker(upright.pixelColor(6, 6)));

    const QImage stored = VideoFrameGrabbing::grabWithReader(path("turned.mov"), 0.5, 320);
    ASSERT_EQ(stored.size(), QSize(320, 240));
    EXPECT_TRUE(isMarker(stored.pixelColor(6, 6)));
}

TEST_F(VideoFrameGrabbingTest, timesAreClampedAndFramesOutsideTheirWindowFail)
{
    // A negative time is the first frame.
    EXPECT_EQ(testPatternFrameIndex(VideoFrameGrabbing::grabWithGenerator(path("plain.mp4"), -3, 160)), 0);
    EXPECT_EQ(testPatternFrameIndex(VideoFrameGrabbing::grabWithReader(path("plain.mp4"), -3, 320)), 0);
    EXPECT_EQ(testPatternFrameIndex(VideoFrameGrabbing::grabWithReader(path("plain.mp4"), 1.0, 320)), 30);

    // The filmstrip asks 1/30 s before the end for a time past it; the reader has nothing there.
    const auto frames = VideoFrameGrabbing::grabFrames(path("plain.mp4"), { 5.0, 0.51 }, 240);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(testPatternFrameIndex(frames.at(5.0)), 59);
    EXPECT_EQ(testPatternFrameIndex(frames.at(0.51)), 15) << "the frame on screen, never a later one";
    EXPECT_THROW(VideoFrameGrabbing::grabWithReader(path("plain.mp4"), 5, 96), VelotrineError);
    EXPECT_THROW(VideoFrameGrabbing::grabWithGenerator(path("plain.mp4"), 5, 96), VelotrineError)
        << "the last frame is 3 s away";
}

TEST_F(VideoFrameGrabbingTest, filesWithoutPicturesFailWithTheirName)
{
    QFile corrupt(path("corrupt.mp4"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("ftypisom definitely not a movie");
    corrupt.close();
    for (const QString& file : { path("a.m4a"), path("corrupt.mp4"), path("absent.mp4") }) {
        const QString name = QFileInfo(file).fileName();
        for (int grab = 0; grab < 2; ++grab) {
            try {
                if (grab == 0)
                    VideoFrameGrabbing::grabWithReader(file, 0, 96);
                else
                    VideoFrameGrabbing::grabWithGenerator(file, 0, 96);
                ADD_FAILURE() << name.toStdString() << " gave a picture";
            } catch (const VelotrineError& error) {
                // Bytes that are no movie at all make a damaged file.
                if (name == QStringLiteral("corrupt.mp4")) {
                    EXPECT_EQ(error.kind(), VelotrineError::Kind::unreadableMedia);
                    EXPECT_EQ(error.errorDescription(),
                        QStringLiteral("\u201Ccorrupt.mp4\u201D is damaged and cannot be read as sound or picture."));
                    continue;
                }
                EXPECT_EQ(error.kind(), VelotrineError::Kind::missingMedia);
                // Only a file that is not there is missing; one that is there could not be
                // decoded, and says why.
                if (QFileInfo::exists(file)) {
                    const QString undecodable = u'\u201C' + name + QStringLiteral("\u201D could not be decoded: ");
                    EXPECT_TRUE(error.payload().startsWith(undecodable)) << error.payload().toStdString();
                    EXPECT_GT(error.payload().size(), undecodable.size()) << "with its reason";
                    EXPECT_FALSE(error.payload().contains(file)) << "the name, not the path";
                } else {
                    EXPECT_EQ(error.errorDescription(), QStringLiteral("Missing media file: ") + name);
                }
            }
        }
        EXPECT_TRUE(VideoFrameGrabbing::grabFrames(file, { 0.0 }, 96).empty());
    }
}

TEST_F(VideoFrameGrabbingTest, pooledDecodersServeEveryKindOfGrab)
{
    VideoDecoderPool pool(2, 1);
    // One decoder switches between upright boxes and the reader's exact, unturned size.
    EXPECT_EQ(VideoFrameGrabbing::grabWithReader(path("turned.mov"), 0.2, 96, 0.5, &pool).size(), QSize(96, 72));
    EXPECT_EQ(VideoFrameGrabbing::grabWithGenerator(path("turned.mov"), 0.2, 96, &pool).size(), QSize(144, 192));
    EXPECT_EQ(VideoFrameGrabbing::grabFrames(path("turned.mov"), { 1.0 }, 96, &pool).at(1.0).size(), QSize(72, 96));
    EXPECT_EQ(pool.openCount(), 1);
}

TEST_F(VideoFrameGrabbingTest, stillDataIsABoundedUprightJpeg)
{
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString png = path("still.png");
    ASSERT_TRUE(picture.save(png));
    const std::optional<QByteArray> jpeg = VideoFrameGrabbing::loadStillData(png, 96.4);
    ASSERT_TRUE(jpeg);
    QBuffer buffer;
    buffer.setData(*jpeg);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(96, 48));

    EXPECT_FALSE(VideoFrameGrabbing::loadStillData(path("a.m4a"), 96)) << "not a picture";
    const QString fifo = path("fifo.png");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(VideoFrameGrabbing::loadStillData(fifo, 96)) << "never blocks on a pipe";
}

} // namespace
} // namespace velotrine
