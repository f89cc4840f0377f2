#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <numeric>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

// Frames of the shared fixture: 2 s at 30 fps, keyframes every 30 frames, 2 B-frames.
constexpr int kFrameRate = 30;
constexpr int kFrameCount = 60;

class VideoFrameDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        TestPatternOptions options;
        s_plain = s_dir->filePath(QStringLiteral("plain.mp4"));
        writeTestPattern(s_plain, options);
        options.rotationDegrees = 90;
        s_turned = s_dir->filePath(QStringLiteral("turned.mov"));
        writeTestPattern(s_turned, options);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static bool near(QColor actual, QColor expected, int tolerance)
    {
        return std::abs(actual.red() - expected.red()) <= tolerance
            && std::abs(actual.green() - expected.green()) <= tolerance
            && std::abs(actual.blue() - expected.blue()) <= tolerance;
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_plain;
    static inline QString s_turned;
};

TEST_F(VideoFrameDecoderTest, frameAt_picksTheFrameByTimeAndSelection)
{
    struct Case {
        double seconds;
        FrameSelection selection;
        int frame;
    };
    const Case cases[] = {
        { 0.0, FrameSelection::nearest, 0 }, { 0.52, FrameSelection::nearest, 16 }, // 0.5333 is closer than 0.5
        { 0.52, FrameSelection::atOrBefore, 15 }, // 0.5 is on screen at 0.52
        { 1.0, FrameSelection::atOrBefore, 30 }, // a keyframe
        { 0.99, FrameSelection::atOrBefore, 29 }, // just before it: B-frames before the keyframe
        { 0.5 - 1.0 / 1500, FrameSelection::atOrBefore, 15 }, // within half a tick of frame 15
        { 1.95, FrameSelection::nearest, 58 }, { 0.2, FrameSelection::nearest, 6 }, // backwards again
        { 5.0, FrameSelection::atOrBefore, kFrameCount - 1 }, // past the end: the last frame
        { -1.0, FrameSelection::atOrBefore, 0 }, // before the start: the first
        { 0.1, FrameSelection::atOrBefore, 3 }, // and on after the start
    };
    VideoFrameDecoder decoder(s_plain);
    EXPECT_EQ(decoder.naturalSize(), QSize(320, 240));
    EXPECT_NEAR(decoder.frameRate(), 30.0, 1e-9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.seconds);
        const auto frame = decoder.frameAt(c.seconds, c.selection);
        ASSERT_TRUE(frame);
        EXPECT_EQ(testPatternFrameIndex(frame->image), c.frame);
        EXPECT_NEAR(frame->seconds, double(c.frame) / kFrameRate, 1e-6);
        EXPECT_EQ(frame->image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(frame->image.size(), QSize(320, 240));
    }
}

TEST_F(VideoFrameDecoderTest, playingForward_decodesSequentiallyWithoutSeeking)
{
    // One decoding thread: frame threads read a packet ahead each, so on a machine with many
    // cores the next keyframe is already read and decoding on is rightly cheaper than a seek.
    VideoFrameDecoder decoder(s_plain, -1, 1);
    for (int n = 0; n < kFrameCount; ++n) {
        const auto frame = decoder.frameAt(double(n) / kFrameRate, FrameSelection::atOrBefore);
        ASSERT_TRUE(frame);
        ASSERT_EQ(testPatternFrameIndex(frame->image), n);
    }
    EXPECT_EQ(decoder.seekCount(), 0);
    EXPECT_EQ(decoder.decodedFrameCount(), kFrameCount);

    // A jump across keyframes seeks; the same jump within the current stretch does not.
    decoder.frameAt(0.1);
    const int afterBack = decoder.seekCount();
    EXPECT_GE(afterBack, 1);
    decoder.frameAt(0.6);
    EXPECT_EQ(decoder.seekCount(), afterBack);
    decoder.frameAt(1.7);
    EXPECT_GT(decoder.seekCount(), afterBack);
}

// A decoder just opened decodes from the start only up to the second keyframe; a later time
// is sought, so the first picture of a file costs the frames from its keyframe, not from 0.
TEST_F(VideoFrameDecoderTest, aFreshDecoderSeeksToTheKeyframeBeforeATimePastTheFirstStretch)
{
    struct Case {
        double seconds;
        int frame;
        bool seeks;
    };
    for (const Case c : { Case { 0.9, 27, false }, Case { 1.0, 30, true }, Case { 1.5, 45, true } }) {
        SCOPED_TRACE(testing::Message() << "at " << c.seconds);
        VideoFrameDecoder decoder(s_plain, -1, 1);
        const auto frame = decoder.frameAt(c.seconds, FrameSelection::atOrBefore);
        ASSERT_TRUE(frame);
        EXPECT_EQ(testPatternFrameIndex(frame->image), c.frame);
        EXPECT_EQ(decoder.seekCount() > 0, c.seeks);
        // The frames from the keyframe at or before the time, and the one after it.
        EXPECT_LE(decoder.decodedFrameCount(), c.frame % 30 + 2);
    }
}

// On the way to a time, frames shown before it that no other frame refers to are not decoded;
// the frame found is the same, and stepping on from it gives every frame.
TEST_F(VideoFrameDecoderTest, framesBeforeTheTimeThatNothingRefersTo_areNotDecoded)
{
    TestPatternOptions options;
    options.placesEveryBFrame = true;
    const QString path = s_dir->filePath(QStringLiteral("bframes.mp4"));
    writeTestPattern(path, options);
    struct Case {
        double seconds;
        FrameSelection selection;
        int frame;
    };
    const Case cases[] = {
        { 1.9, FrameSelection::atOrBefore, 57 },
        { 1.52, FrameSelection::nearest, 46 },
        { 1.52, FrameSelection::atOrBefore, 45 },
        { 1.0 + 1.0 / 60, FrameSelection::atOrBefore, 30 },
        { 1.025, FrameSelection::nearest, 31 },
        { 0.95, FrameSelection::atOrBefore, 28 },
        { 5.0, FrameSelection::atOrBefore, kFrameCount - 1 },
        { 0.5, FrameSelection::atOrBefore, 15 },
    };
    // One thread, and frame threads (each takes the choice made for its packet).
    for (const int threads : { 1, 3 }) {
        VideoFrameDecoder walking(path, -1, threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "at " << c.seconds << " on " << threads << " threads");
            VideoFrameDecoder fresh(path, -1, threads);
            const auto frame = fresh.frameAt(c.seconds, c.selection);
            ASSERT_TRUE(frame);
            EXPECT_EQ(testPatternFrameIndex(frame->image), c.frame);
            EXPECT_EQ(testPatternFrameIndex(walking.frameAt(c.seconds, c.selection)->image), c.frame);
            for (int next = c.frame + 1; next < std::min(c.frame + 5, kFrameCount); ++next)
                EXPECT_EQ(testPatternFrameIndex(fresh.nextFrame()->image), next);
        }
    }
    VideoFrameDecoder decoder(path, -1, 1);
    decoder.frameAt(1.9, FrameSelection::atOrBefore);
    // Frames 30 to 58 in decode order; a third of those before 57 are referred to by none.
    EXPECT_LE(decoder.decodedFrameCount(), 29 - 8);
}

TEST_F(VideoFrameDecoderTest, nextFrame_stepsThroughEveryFrameInOrder_thenEnds)
{
    VideoFrameDecoder decoder(s_plain);
    for (int n = 0; n < kFrameCount; ++n) {
        const auto frame = decoder.nextFrame();
        ASSERT_TRUE(frame);
        ASSERT_EQ(testPatternFrameIndex(frame->image), n);
    }
    EXPECT_FALSE(decoder.nextFrame());
    // After a seek the frame found there is followed by its successor.
    EXPECT_EQ(testPatternFrameIndex(decoder.frameAt(1.0, FrameSelection::atOrBefore)->image), 30);
    EXPECT_EQ(testPatternFrameIndex(decoder.nextFrame()->image), 31);
    EXPECT_EQ(decoder.seekCount(), 1);
}

TEST_F(VideoFrameDecoderTest, displayMatrix_turnsTheFrameUpright)
{
    VideoFrameDecoder decoder(s_turned);
    EXPECT_EQ(decoder.naturalSize(), QSize(320, 240));
    EXPECT_EQ(decoder.outputSize(), QSize(240, 320));
    const auto frame = decoder.frameAt(1.0);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->image.size(), QSize(240, 320));
    // Turned a quarter clockwise: the marker of the top-left corner is now top-right, and the
    // white bar of the bottom-left corner top-left.
    EXPECT_TRUE(near(frame->image.pixelColor(240 - 10, 10), kTestPatternMarker, 12));
    EXPECT_TRUE(near(frame->image.pixelColor(10, 10), kTestPatternBars[0], 6));
    EXPECT_EQ(testPatternFrameIndex(frame->image, 90), 30);

    decoder.setMaximumSize(QSize(100, 100));
    EXPECT_EQ(decoder.outputSize(), QSize(75, 100));
    EXPECT_EQ(decoder.frameAt(1.0)->image.size(), QSize(75, 100));
}

TEST_F(VideoFrameDecoderTest, colours_useBt709AndTheStreamsRange)
{
    for (TestPatternRange range : { TestPatternRange::limited, TestPatternRange::full }) {
        SCOPED_TRACE(range == TestPatternRange::full ? "full range" : "limited range");
        TestPatternOptions options;
        options.durationSeconds = 0.2;
        options.range = range;
        const QString path = s_dir->filePath(
            range == TestPatternRange::full ? QStringLiteral("full.mp4") : QStringLiteral("limited.mp4"));
        writeTestPattern(path, options);
        VideoFrameDecoder decoder(path);
        const QImage image = decoder.frameAt(0)->image;
        const QSize size = image.size();
        // BT.601 or a wrong range shifts these by 15 levels or more.
        EXPECT_TRUE(near(image.pixelColor(testPatternMarkerRect(size).center()), kTestPatternMarker, 6));
        for (int bar = 0; bar < 4; ++bar) {
            SCOPED_TRACE(bar);
            EXPECT_TRUE(
                near(image.pixelColor(testPatternBarRect(size, bar).center()), kTestPatternBars[std::size_t(bar)], 6));
        }
        EXPECT_TRUE(near(image.pixelColor(size.width() / 2, size.height() / 6), kTestPatternBackground, 3));
    }
}

TEST_F(VideoFrameDecoderTest, maximumSize_scalesDownKeepingTheAspect_neverUp)
{
    VideoFrameDecoder decoder(s_plain);
    decoder.setMaximumSize(QSize(160, 160));
    EXPECT_EQ(decoder.outputSize(), QSize(160, 120));
    EXPECT_EQ(decoder.frameAt(0.5)->image.size(), QSize(160, 120));
    decoder.setMaximumSize(QSize(1000, 1000));
    EXPECT_EQ(decoder.frameAt(0.5)->image.size(), QSize(320, 240));
}

// A conversion split over slice threads gives one thread's pixels, scaled or not, in either
// range and turned, and follows a change of size with a scaler of that size; so do two such
// decoders of one file converting at once.
TEST_F(VideoFrameDecoderTest, conversionThreads_giveTheSamePixelsAsOneThread)
{
    TestPatternOptions options;
    options.size = QSize(640, 360);
    options.range = TestPatternRange::full;
    const QString full = s_dir->filePath(QStringLiteral("threaded-full.mp4"));
    writeTestPattern(full, options);
    struct Case {
        QString path;
        QSize maximum; // empty: unscaled
    };
    const Case cases[] = { { s_plain, {} }, { s_plain, QSize(160, 160) }, { s_plain, QSize(211, 97) },
        { full, QSize(1024, 1024) }, { full, QSize(333, 333) }, { s_turned, QSize(150, 150) } };
    for (const int threads : { 2, 4 }) {
        VideoFrameDecoder threaded(s_plain);
        threaded.setConversionThreads(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3, %4 threads")
                             .arg(QFileInfo(c.path).fileName())
                             .arg(c.maximum.width())
                             .arg(c.maximum.height())
                             .arg(threads)
                             .toStdString());
            VideoFrameDecoder one(c.path);
            VideoFrameDecoder split(c.path);
            split.setConversionThreads(threads);
            one.setMaximumSize(c.maximum);
            split.setMaximumSize(c.maximum);
            for (const double seconds : { 0.0, 0.5, 1.7, 0.9 }) {
                const QImage expected = one.frameAt(seconds, FrameSelection::atOrBefore)->image;
                EXPECT_EQ(split.frameAt(seconds, FrameSelection::atOrBefore)->image, expected) << seconds;
            }
            // One decoder through every size in turn: each conversion makes its own scaler.
            if (c.path == s_plain) {
                threaded.setMaximumSize(c.maximum);
                EXPECT_EQ(threaded.frameAt(1.2)->image, one.frameAt(1.2)->image);
            }
        }
    }

    // Two split decoders of one file converting at once, as a dissolve's two sides read it.
    const QSize scaled(211, 97);
    VideoFrameDecoder one(s_plain);
    one.setMaximumSize(scaled);
    std::map<double, QImage> expected;
    const double times[] = { 0.1, 1.3, 0.4, 1.9, 0.7, 1.0, 0.2, 1.6 };
    for (const double seconds : times)
        expected[seconds] = one.frameAt(seconds, FrameSelection::atOrBefore)->image;
    const auto side = [&](bool reversed) {
        VideoFrameDecoder split(s_plain);
        split.setConversionThreads(4);
        split.setMaximumSize(scaled);
        std::vector<double> differing;
        for (int k = 0; k < 8; ++k) {
            const double seconds = times[reversed ? 7 - k : k];
            if (split.frameAt(seconds, FrameSelection::atOrBefore)->image != expected.at(seconds))
                differing.push_back(seconds);
        }
        return differing;
    };
    auto outgoing = std::async(std::launch::async, side, false);
    auto incoming = std::async(std::launch::async, side, true);
    EXPECT_EQ(outgoing.get(), std::vector<double> {});
    EXPECT_EQ(incoming.get(), std::vector<double> {});
}

TEST_F(VideoFrameDecoderTest, open_fails_whenTheFileHasNoVideo)
{
    TestPatternOptions options;
    options.hasVideo = false;
    options.audio = TestPatternAudio::aac;
    const QString path = s_dir->filePath(QStringLiteral("sound.m4a"));
    writeTestPattern(path, options);
    EXPECT_THROW(VideoFrameDecoder decoder(path), VelotrineError);
}

// The export's reader leaves the conversion to its drawing workers: the picture they make
// is the one the decoder makes itself, turned and scaled alike, and a frame asked for again
// is converted once.
TEST_F(VideoFrameDecoderTest, deferredConversions_giveTheDecodersOwnPicture_onAnyThread)
{
    for (const QString& path : { s_plain, s_turned }) {
        VideoFrameDecoder direct(path);
        VideoFrameDecoder deferred(path);
        direct.setMaximumSize(QSize(200, 200));
        deferred.setMaximumSize(QSize(200, 200));
        deferred.setDefersConversion(true);
        for (const double seconds : { 0.0, 0.52, 1.0, 1.9 }) {
            const std::optional<DecodedVideoFrame> own = direct.frameAt(seconds, FrameSelection::atOrBefore);
            const std::optional<DecodedVideoFrame> later = deferred.frameAt(seconds, FrameSelection::atOrBefore);
            ASSERT_TRUE(own && later);
            EXPECT_DOUBLE_EQ(later->seconds, own->seconds);
            EXPECT_TRUE(later->image.isNull());
            ASSERT_TRUE(later->pending);
            QImage converted;
            std::thread([&] { converted = later->pending->picture(); }).join();
            EXPECT_EQ(converted.size(), own->image.size()) << qPrintable(path) << " at " << seconds;
            EXPECT_EQ(converted, own->image) << qPrintable(path) << " at " << seconds;
            EXPECT_EQ(converted.constBits(), later->pending->picture().constBits()) << "converted once";
            EXPECT_EQ(deferred.frameAt(seconds, FrameSelection::atOrBefore)->pending, later->pending);
        }
    }
}

bool everyPixelOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// A stream without alpha gives pictures marked opaque, so drawings trust them without a scan;
// a stream with alpha gives premultiplied pictures without the mark. Directly, deferred,
// turned by the display matrix and scaled. A marked picture written to loses its mark.
TEST_F(VideoFrameDecoderTest, picturesOfAStreamWithoutAlphaAreMarkedOpaque_thoseWithAlphaAreNot)
{
    const QString translucent = s_dir->filePath(QStringLiteral("translucent.mov"));
    {
        QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qPremultiply(qRgba(255, 4 * x, 0, 60 + 4 * y)));
        MovieWriterSettings settings;
        settings.container = MovieContainer::mp4; // written as MOV: ProRes has no MP4 form
        VideoEncoderSettings video;
        video.codec = VideoCodec::proRes4444;
        video.width = picture.width();
        video.height = picture.height();
        settings.video = video;
        MovieWriter writer(translucent, settings);
        for (int frame = 0; frame < 3; ++frame)
            writer.writeVideo(picture, frame / 30.0);
        writer.finish();
    }
    struct Case {
        const char* name;
        QString path;
        bool defers;
        QSize maximum;
        bool opaque;
    };
    const Case cases[] = {
        { "plain", s_plain, false, {}, true },
        { "plain, deferred and scaled", s_plain, true, QSize(200, 200), true },
        { "turned", s_turned, false, {}, true },
        { "turned and deferred", s_turned, true, {}, true },
        { "with alpha", translucent, false, {}, false },
        { "with alpha, deferred", translucent, true, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoFrameDecoder decoder(c.path);
        decoder.setDefersConversion(c.defers);
        decoder.setMaximumSize(c.maximum);
        const std::optional<DecodedVideoFrame> frame = decoder.frameAt(0.0, FrameSelection::atOrBefore);
        ASSERT_TRUE(frame);
        const QImage picture = c.defers ? frame->pending->picture() : frame->image;
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(OpaquePictures::isMarked(picture), c.opaque);
        EXPECT_EQ(everyPixelOpaque(picture), c.opaque);
        if (!c.opaque)
            continue;
        QImage written = picture;
        written.setPixel(0, 0, qRgba(0, 0, 0, 0));
        EXPECT_FALSE(OpaquePictures::isMarked(written));
        EXPECT_TRUE(OpaquePictures::isMarked(picture)) << "the decoder's picture is as it was";
    }
}

// A movie in which a small block moves over a still background and rests for a while, 328
// wide (not a multiple of 16: libswscale's vector code writes past short rows), keyframes
// every 15 frames: pictures of one run differ in a few rows, or in none, or everywhere.
QString movingBlockMovie(const QString& path, int frames)
{
    MovieWriterSettings settings;
    VideoEncoderSettings video;
    video.width = 328;
    video.height = 240;
    video.keyFrameInterval = 15;
    settings.video = video;
    MovieWriter writer(path, settings);
    for (int frame = 0; frame < frames; ++frame) {
        QImage picture(video.width, video.height, QImage::Format_ARGB32_Premultiplied);
        const int step = frame >= 20 && frame < 28 ? 20 : frame; // at rest from 20 to 27
        picture.fill(QColor(40, 90, 160));
        for (int y = (step * 11) % 230; y < (step * 11) % 230 + 10; ++y)
            for (int x = (step * 13) % 300; x < (step * 13) % 300 + 24; ++x)
                picture.setPixel(x, y, qRgb(250, 240, 10 * (step % 20)));
        writer.writeVideo(picture, frame / 30.0);
    }
    writer.finish();
    return path;
}

bool sameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
            return false;
    }
    return true;
}

// A decoder converts each picture into a pooled buffer that may hold an older picture of the
// same run, converting again only the pairs of rows that differ between the two. Every picture
// must be byte for byte the one a fresh decoder converts whole: along a run with buffers of
// different ages (as many earlier pictures held as the case says, in turn), frames skipped,
// seeks back and forward, deferred pictures converted out of order on other threads, a full
// range stream, and streams whose pictures are turned or scaled (converted whole).
TEST_F(VideoFrameDecoderTest, picturesConvertedInPartAreThoseConvertedWhole)
{
    const int frames = 48;
    const QString moving = movingBlockMovie(s_dir->filePath(QStringLiteral("moving.mp4")), frames);
    TestPatternOptions fullOptions;
    fullOptions.range = TestPatternRange::full;
    const QString full = s_dir->filePath(QStringLiteral("full.mp4"));
    writeTestPattern(full, fullOptions);
    std::vector<int> everyFrame(frames);
    std::iota(everyFrame.begin(), everyFrame.end(), 0);
    const std::vector<int> skipping { 0, 2, 4, 7, 10, 14, 19, 21, 24, 27, 30, 33, 40, 47 };
    const std::vector<int> seeking { 0, 1, 2, 3, 40, 41, 42, 5, 6, 7, 8, 9, 30, 31, 29, 28, 20, 21, 22, 47 };
    struct Case {
        const char* name;
        QString path;
        std::vector<int> frames;
        int heldBack; // earlier pictures held at most, 0...heldBack in turn
        bool defers;
        QSize maximum;
        double share; // of the rows the whole conversions convert, at most (1: every picture whole)
    };
    const Case cases[] = {
        { "forward, buffers of one age", moving, everyFrame, 0, false, {}, 0.5 },
        { "forward, buffers of several ages", moving, everyFrame, 4, false, {}, 0.5 },
        { "frames skipped", moving, skipping, 2, false, {}, 0.6 },
        { "seeks back and forward", moving, seeking, 3, false, {}, 0.9 }, // each seek starts whole
        { "deferred, converted out of order", moving, everyFrame, 3, true, {}, 0.5 },
        { "the test pattern, full range", full, everyFrame, 2, false, {}, 0.5 },
        { "turned by the display matrix", s_turned, everyFrame, 2, false, {}, 1 },
        { "scaled", moving, everyFrame, 2, false, QSize(164, 120), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, QImage> whole;
        const auto wholePicture = [&](int frame) {
            if (!whole.contains(frame)) {
                VideoFrameDecoder fresh(c.path);
                fresh.setMaximumSize(c.maximum);
                whole[frame] = fresh.frameAt(frame / 30.0, FrameSelection::atOrBefore)->image;
            }
            return whole[frame];
        };
        VideoFrameDecoder decoder(c.path);
        decoder.setKeptPictures(c.heldBack + 3);
        decoder.setMaximumSize(c.maximum);
        decoder.setDefersConversion(c.defers);
        std::deque<QImage> held;
        std::vector<std::pair<int, std::shared_ptr<PendingVideoPicture>>> pending;
        qint64 wholePairs = 0;
        const auto check = [&](int frame, const QImage& picture) {
            EXPECT_TRUE(sameBytes(picture, wholePicture(frame))) << "frame " << frame;
            wholePairs += (picture.height() + 1) / 2;
        };
        for (std::size_t step = 0; step < c.frames.size(); ++step) {
            const int frame = c.frames[step];
            std::optional<DecodedVideoFrame> decoded = decoder.frameAt(frame / 30.0, FrameSelection::atOrBefore);
            ASSERT_TRUE(decoded);
            if (c.defers) {
                pending.emplace_back(frame, decoded->pending);
                if (pending.size() < 4 && step + 1 < c.frames.size())
                    continue;
                // Newest first, on another thread, while the older ones are still held.
                std::vector<std::pair<int, QImage>> converted;
                std::thread([&] {
                    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
                        converted.emplace_back(it->first, it->second->picture());
                }).join();
                for (const auto& [index, picture] : converted)
                    check(index, picture);
                pending.clear();
                continue;
            }
            check(frame, decoded->image);
            held.push_back(decoded->image);
            decoded.reset();
            while (held.size() > step % std::size_t(c.heldBack + 1))
                held.pop_front();
        }
        if (c.share < 1)
            EXPECT_LE(double(decoder.convertedRowPairs()), c.share * double(wholePairs));
        else
            EXPECT_EQ(decoder.convertedRowPairs(), wholePairs);
    }
}

} // namespace
} // namespace velotrine
