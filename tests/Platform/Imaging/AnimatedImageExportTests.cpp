#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/GifAnimationWriter.h"
#include "Platform/Imaging/ImageSequenceExportService.h"
#include "Platform/Imaging/ImageSignature.h"
#include "Platform/Imaging/ImagingTestSupport.h"
#include "Platform/Imaging/WebPAnimationWriter.h"
#include "Support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

namespace velotrine {
namespace {

using test::FakeFrameSource;

struct ExportResult {
    std::vector<double> progress;
    int previews = 0;
};

ExportResult runExport(FakeFrameSource& source, const ImageSequenceRequest& request, std::stop_token stop = {})
{
    ExportResult result;
    ImageSequenceExportService::Callbacks callbacks;
    callbacks.progress = [&](double p) { result.progress.push_back(p); };
    callbacks.preview = [&](const QImage&) { ++result.previews; };
    ImageSequenceExportService::exportFrames(source, request, callbacks, stop);
    return result;
}

ImageSequenceRequest animation(const QString& path, ImageFileFormat format, double rate, double seconds, bool loop)
{
    ImageSequenceRequest request;
    request.destination = path;
    request.format = format;
    request.frameRate = rate;
    request.loop = loop;
    request.timeRange = ImageSequenceSpan { 0, seconds };
    return request;
}

TEST(AnimatedImageExport, webp_at60fpsOver2s_has60FramesOf33msEndingAt1980ms)
{
    for (const bool loop : { true, false }) {
        SCOPED_TRACE(loop ? "looping" : "playing once");
        QTemporaryDir dir;
        const QString path = dir.filePath("anim.webp");
        FakeFrameSource source(10);
        const ExportResult result = runExport(source, animation(path, ImageFileFormat::webp, 60, 2, loop));

        const test::DecodedWebP webp = test::decodeWebP(test::readAll(path));
        ASSERT_TRUE(webp.valid);
        EXPECT_EQ(webp.frameCount, 60);
        EXPECT_EQ(webp.width, 64);
        EXPECT_EQ(webp.height, 36);
        EXPECT_EQ(webp.durationsMs, std::vector<int>(60, 33));
        EXPECT_EQ(std::accumulate(webp.durationsMs.begin(), webp.durationsMs.end(), 0), 1980);
        EXPECT_EQ(webp.loopCount, loop ? 0 : 1);
        EXPECT_NO_THROW(validateImageExport(path, ImageFileFormat::webp));

        EXPECT_FALSE(source.misused());
        ASSERT_EQ(source.times().size(), 60u);
        EXPECT_DOUBLE_EQ(source.times()[59], 59.0 / 30.0);
        EXPECT_EQ(result.previews, 60);
        ASSERT_EQ(result.progress.size(), 60u);
        EXPECT_DOUBLE_EQ(result.progress.back(), 1.0);
    }
}

TEST(AnimatedImageExport, gif_at60fpsOver2s_has60FramesAndTheLoopExtensionOnlyWhenLooping)
{
    for (const bool loop : { true, false }) {
        SCOPED_TRACE(loop ? "looping" : "playing once");
        QTemporaryDir dir;
        const QString path = dir.filePath("anim.gif");
        FakeFrameSource source(10);
        const ExportResult result = runExport(source, animation(path, ImageFileFormat::gif, 60, 2, loop));

        const test::DecodedGif gif = test::decodeGif(test::readAll(path));
        ASSERT_TRUE(gif.valid);
        EXPECT_EQ(gif.frameCount, 60);
        EXPECT_EQ(gif.width, 64);
        EXPECT_EQ(gif.height, 36);
        EXPECT_EQ(gif.netscapeLoopCount, loop ? std::optional<int>(0) : std::nullopt);
        // 1/30 s in hundredths, keeping the 2 s length.
        EXPECT_EQ(std::accumulate(gif.delaysCentiseconds.begin(), gif.delaysCentiseconds.end(), 0), 200);
        for (const int delay : gif.delaysCentiseconds)
            EXPECT_TRUE(delay == 3 || delay == 4) << delay;
        EXPECT_NO_THROW(validateImageExport(path, ImageFileFormat::gif));

        EXPECT_FALSE(source.misused());
        EXPECT_EQ(source.times().size(), 60u);
        EXPECT_EQ(result.previews, 60); // the stride is 60 / 40 = 1
        EXPECT_DOUBLE_EQ(result.progress.back(), 1.0);
    }
}

TEST(AnimatedImageExport, gif_readsBackInAnotherDecoder)
{
    // Qt's own GIF reader shares no code with giflib.
    for (const bool loop : { true, false }) {
        QTemporaryDir dir;
        const QString path = dir.filePath("anim.gif");
        FakeFrameSource source(10);
        runExport(source, animation(path, ImageFileFormat::gif, 10, 1.2, loop));
        QImageReader reader(path, "gif");
        EXPECT_TRUE(reader.supportsAnimation());
        EXPECT_EQ(reader.imageCount(), 12);
        EXPECT_EQ(reader.loopCount(), loop ? -1 : 0);
        int frames = 0;
        QImage frame;
        while (reader.read(&frame)) {
            EXPECT_EQ(frame.size(), QSize(64, 36));
            const QColor expected = test::numberedFrame(frames).pixelColor(40, 20);
            EXPECT_NEAR(frame.pixelColor(40, 20).hue(), expected.hue(), 12) << frames;
            ++frames;
        }
        EXPECT_EQ(frames, 12);
    }
}

TEST(AnimatedImageExport, gif_roundsAPartialFrameUpAndThrottlesPreviews)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anim.gif");
    FakeFrameSource source(10, QSize(16, 16));
    const ExportResult longer = runExport(source, animation(path, ImageFileFormat::gif, 30, 2.01, true));
    EXPECT_EQ(test::decodeGif(test::readAll(path)).frameCount, 61);

    FakeFrameSource hundred(10, QSize(16, 16));
    const ExportResult throttled = runExport(hundred, animation(path, ImageFileFormat::gif, 25, 4, true));
    EXPECT_EQ(test::decodeGif(test::readAll(path)).frameCount, 100);
    EXPECT_EQ(throttled.previews, 50); // frames 0, 2, 4, ...
    EXPECT_EQ(longer.previews, 61);
}

TEST(AnimatedImageExport, gif_keepsColoursAndMakesLowAlphaClear)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("colours.gif");
    QImage frame(20, 10, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter(&frame).fillRect(QRect(0, 0, 10, 10), QColor(220, 30, 40));
    {
        QPainter painter(&frame);
        painter.fillRect(QRect(10, 0, 5, 10), QColor(0, 0, 255, 40)); // mostly clear: becomes clear
    }
    GifAnimationWriter writer(path, GifAnimationWriter::Looping::endless, 10);
    writer.addFrame(frame);
    writer.addFrame(frame);
    writer.finish();

    const test::DecodedGif gif = test::decodeGif(test::readAll(path));
    ASSERT_EQ(gif.frameCount, 2);
    ASSERT_NE(gif.transparentIndices[0], NO_TRANSPARENT_COLOR);
    const QColor red = gif.frames[0].pixelColor(3, 3);
    EXPECT_NEAR(red.red(), 220, 6);
    EXPECT_NEAR(red.green(), 30, 6);
    EXPECT_NEAR(red.blue(), 40, 6);
    EXPECT_EQ(gif.frames[0].pixel(12, 5), 0u);
    EXPECT_EQ(gif.frames[0].pixel(18, 5), 0u);
}

TEST(AnimatedImageExport, gif_doesNotDependOnHowManyFramesAreInFlight)
{
    // The same frames written twice give the same bytes: order and content do not depend
    // on which worker finishes first.
    QTemporaryDir dir;
    for (const char* name : { "a.gif", "b.gif" }) {
        GifAnimationWriter writer(dir.filePath(name), GifAnimationWriter::Looping::endless, 30);
        for (int i = 0; i < 40; ++i)
            writer.addFrame(test::numberedFrame(i, QSize(48, 32)));
        writer.finish();
    }
    EXPECT_EQ(test::readAll(dir.filePath("a.gif")), test::readAll(dir.filePath("b.gif")));
    const test::DecodedGif gif = test::decodeGif(test::readAll(dir.filePath("a.gif")));
    ASSERT_EQ(gif.frameCount, 40);
    // Frame 7's bar is at x = 7: the frames are in the order they were added.
    EXPECT_LT(qGray(gif.frames[7].pixel(8, 5)), 40);
    EXPECT_GT(qGray(gif.frames[7].pixel(20, 5)), 60);
}

TEST(AnimatedImageExport, gif_scalesALaterFrameOfAnotherSizeToTheCanvas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sizes.gif");
    GifAnimationWriter writer(path, GifAnimationWriter::Looping::endless, 10);
    writer.addFrame(test::numberedFrame(0, QSize(32, 20)));
    QImage small(8, 5, QImage::Format_ARGB32_Premultiplied);
    small.fill(QColor(0, 200, 0));
    writer.addFrame(small);
    writer.finish();
    const test::DecodedGif gif = test::decodeGif(test::readAll(path));
    ASSERT_EQ(gif.frameCount, 2);
    EXPECT_EQ(gif.frames[1].size(), QSize(32, 20));
    EXPECT_NEAR(QColor(gif.frames[1].pixel(30, 18)).green(), 200, 6);
}

TEST(AnimatedImageExport, cancelled_throwsCancelledAndLeavesThePreviousFile)
{
    for (const ImageFileFormat format : { ImageFileFormat::gif, ImageFileFormat::webp }) {
        SCOPED_TRACE(imageFileExtension(format).toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("anim." + imageFileExtension(format));
        {
            QFile previous(path);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("previous");
        }
        std::stop_source stop;
        FakeFrameSource source(10);
        source.onFrame = [&](int index) {
            if (index == 5)
                stop.request_stop();
        };
        try {
            runExport(source, animation(path, format, 30, 2, true), stop.get_token());
            FAIL() << "no error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled);
        }
        EXPECT_LE(source.times().size(), 7u);
        EXPECT_EQ(test::readAll(path), QByteArray("previous"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST(AnimatedImageExport, sourceFailure_passesThroughUnchangedAndWritesNothing)
{
    for (const ImageFileFormat format : { ImageFileFormat::gif, ImageFileFormat::webp }) {
        QTemporaryDir dir;
        const QString path = dir.filePath("anim." + imageFileExtension(format));
        FakeFrameSource source(10);
        source.failAt = 3;
        try {
            runExport(source, animation(path, format, 30, 1, true));
            FAIL() << "no error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error, VelotrineError::missingMedia("Source gone"));
        }
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST(AnimatedImageExport, webp_failsWithTheFrameMessageWhenAFrameChangesSize)
{
    QTemporaryDir dir;
    WebPAnimationWriter writer(dir.filePath("a.webp"), WebPAnimationWriter::Looping::endless, 33);
    writer.addFrame(test::numberedFrame(0, QSize(32, 32)));
    try {
        writer.addFrame(test::numberedFrame(1, QSize(40, 32)));
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error, VelotrineError::exportFailed("Could not encode a WebP frame."));
    }
}

// A full disk fails at the first frame, with nothing left behind, and not after every frame was
// encoded.
TEST(AnimatedImageExport, webp_onAFullDisk_failsAtTheFirstFrame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anim.webp");
    FakeFrameSource source(10);
    {
        const test::ScopedDiskFreeBytes full(0);
        try {
            runExport(source, animation(path, ImageFileFormat::webp, 30, 4, true));
            FAIL() << "no error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull);
        }
    }
    EXPECT_LE(source.times().size(), 2u) << "no frame after the first is made";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // With room, the check leaves nothing but the animation.
    FakeFrameSource again(10);
    runExport(again, animation(path, ImageFileFormat::webp, 30, 1, true));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("anim.webp") });
    EXPECT_TRUE(test::decodeWebP(test::readAll(path)).valid);
}

// A disk with room for the first frames only: the frames go to the file as they are encoded,
// so the first one that does not fit ends the export, long before the animation's end, and
// nothing is left behind.
TEST(AnimatedImageExport, webp_onADiskThatFillsDuringTheExport_endsAtTheFirstFailedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("anim.webp");
    FakeFrameSource source(15, QSize(320, 180));
    {
        const test::ScopedDiskFreeBytes room(16 * 1024);
        try {
            runExport(source, animation(path, ImageFileFormat::webp, 30, 15, true));
            FAIL() << "no error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull);
        }
    }
    EXPECT_GT(source.times().size(), 2u) << "the first frames fit";
    EXPECT_LT(source.times().size(), 225u) << "the frames went on being made after the disk was full";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(AnimatedImageExport, gif_inAMissingFolder_failsToCreateTheExport)
{
    QTemporaryDir dir;
    FakeFrameSource source(10);
    try {
        runExport(source, animation(dir.filePath("missing/anim.gif"), ImageFileFormat::gif, 30, 1, true));
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error, VelotrineError::exportFailed("Could not create the GIF export."));
    }
    EXPECT_TRUE(source.times().empty());
}

} // namespace
} // namespace velotrine
