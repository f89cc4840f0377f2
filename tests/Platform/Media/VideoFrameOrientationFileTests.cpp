#include "Core/Media/VideoFrameOrientation.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// Movies whose display matrix the ffmpeg program wrote (no translation, unlike our own
// writer's), checked against the way ffmpeg itself shows them: its auto-rotated frame is
// the oracle, so the signs of our matrix reading cannot drift from the files users have.

bool runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ffmpeg"),
        QStringList { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y") } + arguments);
    return process.waitForFinished(480000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The corner (tl, tr, bl, br) where the pattern's red marker lies, or "" when none is red.
QString markerCorner(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int inset = 3;
    const std::pair<const char*, QPoint> corners[] = {
        { "tl", QPoint(inset, inset) },
        { "tr", QPoint(rgb.width() - 1 - inset, inset) },
        { "bl", QPoint(inset, rgb.height() - 1 - inset) },
        { "br", QPoint(rgb.width() - 1 - inset, rgb.height() - 1 - inset) },
    };
    QString found;
    for (const auto& [name, point] : corners) {
        const QColor colour = rgb.pixelColor(point);
        if (colour.red() > 180 && colour.green() < 90 && colour.blue() < 90)
            found += QString::fromLatin1(name);
    }
    return found;
}

// The EXIF orientation that carries the natural top-left corner to `corner`.
int orientationShowingMarkerAt(const QString& corner)
{
    if (corner == u"tr")
        return 6; // a quarter turn clockwise
    if (corner == u"br")
        return 3;
    if (corner == u"bl")
        return 8;
    return 1;
}

TEST(VideoFrameOrientationFile, aMatrixWrittenByFfmpegTurnsFramesAsFfmpegShowsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestPatternOptions options;
    options.size = QSize(320, 240);
    options.durationSeconds = 0.4;
    const QString natural = dir.filePath(QStringLiteral("natural.mov"));
    writeTestPattern(natural, options);
    const FFmpegMediaProbe probe;

    QStringList cornersSeen;
    for (const int tag : { 90, 180, 270 }) {
        SCOPED_TRACE(tag);
        const QString turned = dir.filePath(QStringLiteral("turned-%1.mov").arg(tag));
        const QString shownPath = dir.filePath(QStringLiteral("shown-%1.png").arg(tag));
        const QString storedPath = dir.filePath(QStringLiteral("stored-%1.png").arg(tag));
        ASSERT_TRUE(runFfmpeg({ QStringLiteral("-i"), natural, QStringLiteral("-c"), QStringLiteral("copy"),
            QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(tag), turned }));
        ASSERT_TRUE(
            runFfmpeg({ QStringLiteral("-i"), turned, QStringLiteral("-frames:v"), QStringLiteral("1"), shownPath }));
        ASSERT_TRUE(runFfmpeg({ QStringLiteral("-noautorotate"), QStringLiteral("-i"), turned,
            QStringLiteral("-frames:v"), QStringLiteral("1"), storedPath }));
        const QImage shown(shownPath);
        const QImage stored(storedPath);
        ASSERT_FALSE(shown.isNull());
        ASSERT_EQ(markerCorner(stored), "tl");
        const QString corner = markerCorner(shown);
        ASSERT_NE(corner, "tl") << "ffmpeg wrote no turning matrix";
        cornersSeen.append(corner);

        // The record read from the file says how the stored picture must be turned.
        const VideoFrameOrientation::Affine affine = VideoFrameOrientation::preferredTransform(turned, probe);
        EXPECT_TRUE(affine.applyToPixelBuffers);
        EXPECT_EQ(QSizeF(affine.naturalWidth, affine.naturalHeight), QSizeF(320, 240));
        EXPECT_EQ(VideoFrameOrientation::imageOrientation(affine.transform()), orientationShowingMarkerAt(corner));
        const std::optional<QImage> oriented = VideoFrameOrientation::orientedImage(stored, affine, 0);
        ASSERT_TRUE(oriented.has_value());
        EXPECT_EQ(oriented->size(), shown.size());
        EXPECT_EQ(markerCorner(*oriented), corner);

        // Our decoder gives the frame upright already, and its record does not turn it again.
        VideoFrameDecoder decoder(turned);
        const std::optional<DecodedVideoFrame> decoded = decoder.frameAt(0);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->image.size(), shown.size());
        EXPECT_EQ(markerCorner(decoded->image), corner);
        const MediaTrack* track = probe.probe(turned).firstTrack(MediaTrackKind::video);
        ASSERT_NE(track, nullptr);
        const std::optional<QImage> again = VideoFrameOrientation::orientedImage(
            decoded->image, VideoFrameOrientation::decodedFrameRecord(*track), 0);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(markerCorner(*again), corner);
    }
    // The three tags turn three different ways.
    cornersSeen.removeDuplicates();
    EXPECT_EQ(cornersSeen.size(), 3);
}

} // namespace
} // namespace velotrine
