#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFreezeFrameCapture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

bool isCapturedRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

TEST(VideoFreezeFrameCapture, writesTheFrameAsAStill_mirroredAsAsked)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const QString movie = package.filePath(QStringLiteral("Media/screen.mp4"));
    QDir().mkpath(package.filePath(QStringLiteral("Media")));
    TestPatternOptions options;
    options.durationSeconds = 1;
    writeTestPattern(movie, options);

    VideoFreezeFrameCapture capture;
    const QRect marker = testPatternMarkerRect(options.size);
    struct Row {
        bool mirror;
        bool flip;
    };
    for (const Row& row : { Row { false, false }, Row { true, false }, Row { true, true } }) {
        SCOPED_TRACE(std::to_string(row.mirror) + std::to_string(row.flip));
        const MediaReference still = capture.captureSnapshot(movie, 0.5, package.path(), { row.mirror, row.flip });
        EXPECT_TRUE(still.relativePath.startsWith(QStringLiteral("Media/Freeze/")));
        EXPECT_TRUE(still.relativePath.endsWith(QStringLiteral(".png")));
        EXPECT_EQ(still.width, options.size.width());
        EXPECT_EQ(still.height, options.size.height());
        EXPECT_FALSE(still.duration.has_value());
        const QImage picture(package.filePath(still.relativePath));
        ASSERT_FALSE(picture.isNull());
        QPoint centre = marker.center();
        if (row.mirror)
            centre.setX(options.size.width() - 1 - centre.x());
        if (row.flip)
            centre.setY(options.size.height() - 1 - centre.y());
        EXPECT_TRUE(isCapturedRed(picture.pixel(centre))) << "the marker follows the mirroring";
        // A still of the still reads the PNG as it is.
        const MediaReference again
            = capture.captureSnapshot(package.filePath(still.relativePath), 0, package.path(), {});
        EXPECT_EQ(QImage(package.filePath(again.relativePath)).pixel(centre), picture.pixel(centre));
    }
    EXPECT_THROW(capture.captureSnapshot(package.filePath(QStringLiteral("Media/none.mp4")), 0, package.path(), {}),
        std::exception);
}

} // namespace
} // namespace velotrine
