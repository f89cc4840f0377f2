#include "Platform/Media/FreezeFrameGrabber.h"
#include "Platform/Media/VideoFreezeFrameCapture.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace FreezeFrameGrabber;

class FreezeFrameGrabberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        TestPatternOptions options;
        options.durationSeconds = 2.0;
        options.keyframeInterval = 60;
        QDir().mkpath(QFileInfo(movie()).absolutePath());
        writeTestPattern(movie(), options);
    }

    QString movie() const { return m_package.filePath(QStringLiteral("Media/screen.mov")); }

    QTemporaryDir m_package;
};

bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

TEST_F(FreezeFrameGrabberTest, snapshotWritesAPngUnderFreezeWithANewEntry)
{
    const MediaReference media = VideoFreezeFrameCapture().captureSnapshot(movie(), 1.0, m_package.path(), {});
    const QRegularExpression name(QStringLiteral("^Media/Freeze/([0-9A-F-]{36})\\.png$"));
    const QRegularExpressionMatch match = name.match(media.relativePath);
    ASSERT_TRUE(match.hasMatch()) << media.relativePath.toStdString();
    EXPECT_NE(match.captured(1), uuidString(media.id));
    EXPECT_FALSE(media.duration);
    EXPECT_FALSE(media.isExternal);
    const QImage written(m_package.filePath(media.relativePath));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(media.width, written.width());
    EXPECT_EQ(media.height, written.height());
    EXPECT_NEAR(testPatternFrameIndex(written), 30, 8);
}

TEST_F(FreezeFrameGrabberTest, timesAreClampedIntoTheMovie)
{
    EXPECT_EQ(testPatternFrameIndex(grabFrame(movie(), -1.0, std::nullopt, SourceRole::otherVideo)), 0);
    EXPECT_NEAR(testPatternFrameIndex(grabFrame(movie(), 50.0, std::nullopt, SourceRole::otherVideo)), 59, 1);
    EXPECT_NEAR(testPatternFrameIndex(grabWithReader(movie(), 1.0)), 30, 1);
}

TEST_F(FreezeFrameGrabberTest, bothMirrorsGiveAHalfTurn)
{
    FreezeFrameCapture::Options options;
    options.mirrorHorizontally = true;
    options.flipVertically = true;
    const MediaReference media = VideoFreezeFrameCapture().captureSnapshot(movie(), 0, m_package.path(), options);
    const QImage written(m_package.filePath(media.relativePath));
    ASSERT_FALSE(written.isNull());
    EXPECT_TRUE(isRed(written.pixel(written.width() - 3, written.height() - 3)));
    EXPECT_FALSE(isRed(written.pixel(2, 2)));
    EXPECT_EQ(testPatternFrameIndex(written, 180), 0);
}

TEST_F(FreezeFrameGrabberTest, theReaderPathBoundsLargeSourcesAndRetriesEarlier)
{
    TestPatternOptions large;
    large.size = QSize(3840, 2160);
    large.durationSeconds = 0.1;
    const QString big = m_package.filePath(QStringLiteral("big.mp4"));
    writeTestPattern(big, large);
    EXPECT_EQ(grabWithReader(big, 0).size(), QSize(1920, 1080));
    // Past the last picture, the earlier windows find one.
    EXPECT_FALSE(grabWithReader(big, 1.2).isNull());
    const QList<double> attempts = readerAttemptTimes(1.2);
    const QList<double> expected { 1.2, 0.7, 0.2, 0 };
    ASSERT_EQ(attempts.size(), expected.size());
    for (qsizetype i = 0; i < attempts.size(); ++i)
        EXPECT_NEAR(attempts[i], expected[i], 1e-9) << i;
    EXPECT_EQ(readerAttemptTimes(-3), (QList<double> { 0 }));

    TestPatternOptions soundOnly;
    soundOnly.hasVideo = false;
    soundOnly.audio = TestPatternAudio::aac;
    const QString sound = m_package.filePath(QStringLiteral("sound.mov"));
    writeTestPattern(sound, soundOnly);
    try {
        grabFrame(sound, 0, m_package.path(), SourceRole::screenRecording);
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(),
            QStringLiteral("Edit could not be applied: Could not freeze this frame — no video track"));
    }
}

TEST_F(FreezeFrameGrabberTest, theReaderPathGivesAtLeastTwoPixelsASide)
{
    // Our writer keeps sides even, so the ffmpeg program writes the 1 × 1 and 1 × 4 movies.
    const std::pair<QSize, QSize> cases[] = { { QSize(1, 1), QSize(2, 2) }, { QSize(1, 4), QSize(2, 4) } };
    for (const auto& [size, expected] : cases) {
        const QString tiny = m_package.filePath(QStringLiteral("tiny-%1x%2.mkv").arg(size.width()).arg(size.height()));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"),
                QStringLiteral("color=c=red:s=16x16:r=30,format=bgr0,scale=%1:%2:flags=neighbor")
                    .arg(size.width())
                    .arg(size.height()),
                QStringLiteral("-t"), QStringLiteral("0.5"), QStringLiteral("-c:v"), QStringLiteral("ffv1"), tiny });
        ASSERT_TRUE(ffmpeg.waitForFinished(480000) && ffmpeg.exitCode() == 0) << size.width() << "x" << size.height();
        const QImage still = grabWithReader(tiny, 0.2);
        EXPECT_EQ(still.size(), expected) << size.width() << "x" << size.height();
        EXPECT_TRUE(isRed(still.pixel(1, 1)));
    }
}

TEST_F(FreezeFrameGrabberTest, onlyTheScreenRecordingFallsBackToTheScreenProxy)
{
    QDir().mkpath(m_package.filePath(QStringLiteral("Proxies")));
    ASSERT_TRUE(QFile::copy(movie(), m_package.filePath(QStringLiteral("Proxies/screen_proxy_720.mov"))));
    const QString broken = m_package.filePath(QStringLiteral("Media/Imported/broken.mov"));
    test::writeFileBytes(broken, "not a movie");
    EXPECT_EQ(testPatternFrameIndex(grabFrame(broken, 1.0, m_package.path(), SourceRole::screenRecording)), 30);
    EXPECT_THROW(grabFrame(broken, 1.0, m_package.path(), SourceRole::otherVideo), VelotrineError);
}

} // namespace
} // namespace velotrine
