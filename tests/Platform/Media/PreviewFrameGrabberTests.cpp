#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace velotrine {
namespace {

// 3 s at 30 fps (frames 0...89), keyframes every 30 frames.
class PreviewFrameGrabberTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        TestPatternOptions options;
        options.durationSeconds = 3.0;
        s_plain = s_dir->filePath(QStringLiteral("plain.mp4"));
        writeTestPattern(s_plain, options);
        options.size = QSize(640, 360);
        options.rotationDegrees = 90;
        s_turned = s_dir->filePath(QStringLiteral("turned.mov"));
        writeTestPattern(s_turned, options);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { PreviewFrameGrabCache::images().clear(); }

    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_plain;
    static inline QString s_turned;
};

TEST_F(PreviewFrameGrabberTest, keys_quantiseTimeToEighthsAndEdgeTo320AtLeast)
{
    struct Case {
        double seconds;
        double maxEdge;
        const char* key;
    };
    const Case cases[] = {
        { 2.00, 1080, "/a.mp4#16#1080" }, { 2.06, 1080, "/a.mp4#16#1080" }, // the same eighth of a second
        { 2.12, 1080, "/a.mp4#17#1080" },
        { 0.0625, 100, "/a.mp4#1#320" }, // half rounds away from zero; a small edge asks for 320
        { -0.0625, 719.9, "/a.mp4#-1#719" }, // the edge is truncated
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            PreviewFrameGrabCache::key(QStringLiteral("/a.mp4"), c.seconds, c.maxEdge), QString::fromLatin1(c.key))
            << c.seconds;
}

TEST_F(PreviewFrameGrabberTest, grab_givesTheNearestFrameAndSharesItWithinAnEighth)
{
    PreviewFrameGrabber grabber;
    struct Case {
        double seconds;
        int frame;
    };
    const Case cases[] = {
        { 2.00, 60 }, { 2.06, 60 }, // the entry of 2.00 s, not frame 62
        { 2.12, 64 }, // 2.1333 is nearer than 2.1
        { 0.55, 17 }, // backwards: a seek
        { 9.0, 89 }, // past the end: end - 1/30 s
        { -1.0, 0 }, // before the start: the first frame
    };
    for (const Case& c : cases) {
        const QImage image = grabber.grab(s_plain, c.seconds, 320);
        ASSERT_FALSE(image.isNull()) << c.seconds;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(image.size(), QSize(320, 240));
        EXPECT_EQ(testPatternFrameIndex(image), c.frame) << c.seconds;
    }
    EXPECT_EQ(grabber.decodedCount(), 5u); // 2.06 s came from the cache
    EXPECT_EQ(PreviewFrameGrabCache::images().count(), 5u);
}

TEST_F(PreviewFrameGrabberTest, grab_limitsTheLongEdgeAndTurnsThePictureUpright)
{
    PreviewFrameGrabber grabber;
    // 640 x 360 stored, shown turned a quarter: 360 x 640, fitted into 320 x 320.
    const QImage image = grabber.grab(s_turned, 1.0, 100);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(180, 320));
    EXPECT_EQ(testPatternFrameIndex(image, 90), 30);
    EXPECT_TRUE(PreviewFrameGrabCache::images().get(s_turned + QStringLiteral("#8#320")).has_value());
}

TEST_F(PreviewFrameGrabberTest, grab_ofAnUnreadableFile_isNullAndRetriedOnceTheFileExists)
{
    PreviewFrameGrabber grabber;
    const QString path = s_dir->filePath(QStringLiteral("later.mp4"));
    EXPECT_TRUE(grabber.grab(path, 0.5, 320).isNull());
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a movie");
    junk.close();
    EXPECT_TRUE(grabber.grab(path, 0.5, 320).isNull());
    EXPECT_EQ(PreviewFrameGrabCache::images().count(), 0u); // failures are not kept

    ASSERT_TRUE(QFile::remove(path));
    TestPatternOptions options;
    options.durationSeconds = 1.0;
    writeTestPattern(path, options);
    EXPECT_EQ(testPatternFrameIndex(grabber.grab(path, 0.5, 320)), 15);
}

TEST_F(PreviewFrameGrabberTest, grab_reopensAFileRewrittenWhileItsDecoderWasOpen)
{
    PreviewFrameGrabber grabber;
    const QString path = s_dir->filePath(QStringLiteral("rewritten.mp4"));
    TestPatternOptions options;
    options.durationSeconds = 1.0;
    writeTestPattern(path, options);
    EXPECT_EQ(grabber.grab(path, 0.2, 320).size(), QSize(320, 240));
    ASSERT_TRUE(QFile::remove(path));
    options.size = QSize(256, 128);
    writeTestPattern(path, options);
    const QImage image = grabber.grab(path, 0.7, 320);
    EXPECT_EQ(image.size(), QSize(256, 128));
    EXPECT_EQ(testPatternFrameIndex(image), 21);
}

TEST_F(PreviewFrameGrabberTest, request_completesOnlyTheCurrentGenerationOnTheMainThread)
{
    PreviewFrameGrabber grabber;
    FrameGrabGeneration generation;
    std::vector<double> delivered;
    int lastFrame = -1;
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    bool onMainThread = true;
    for (int step = 0; step < 12; ++step) {
        const double seconds = 0.2 * step;
        const std::uint64_t ticket = generation.next();
        grabber.request(s_plain, seconds, 320, generation, ticket, [&, seconds](const QImage& image) {
            delivered.push_back(seconds);
            onMainThread = onMainThread && QThread::currentThreadId() == mainThread;
            lastFrame = testPatternFrameIndex(image);
        });
    }
    ASSERT_TRUE(waitFor([&] { return !delivered.empty(); }));
    // Let anything stale that slipped through arrive, then check it did not.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_DOUBLE_EQ(delivered.front(), 0.2 * 11);
    EXPECT_EQ(lastFrame, 66);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(grabber.decodedCount() + grabber.skippedCount(), 12u);

    // A cached frame completes at once.
    bool immediate = false;
    grabber.request(s_plain, 0.2 * 11, 320, generation, generation.next(), [&](const QImage&) { immediate = true; });
    EXPECT_TRUE(immediate);
}

} // namespace
} // namespace velotrine
