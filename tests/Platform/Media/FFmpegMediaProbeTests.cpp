#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class FFmpegMediaProbeTest : public ::testing::Test {
protected:
    QString write(const QString& name, const TestPatternOptions& options)
    {
        const QString path = m_dir.filePath(name);
        writeTestPattern(path, options);
        return path;
    }

    QTemporaryDir m_dir;
    FFmpegMediaProbe m_probe;
};

TEST_F(FFmpegMediaProbeTest, probe_readsDurationTracksSizeAndRate_ofGeneratedMovie)
{
    TestPatternOptions options;
    options.durationSeconds = 2.0;
    options.size = QSize(320, 240);
    options.frameRate = 30;
    options.audio = TestPatternAudio::aac;
    options.sampleRate = 44100;
    options.channelCount = 2;
    const QString path = write(QStringLiteral("two seconds.mp4"), options);

    const MediaAsset asset = m_probe.probe(path);
    EXPECT_EQ(asset.path, path);
    EXPECT_NEAR(asset.durationSeconds, 2.0, 0.05);
    ASSERT_EQ(asset.tracks.size(), 2u);

    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codecName, QStringLiteral("h264"));
    EXPECT_EQ(video->naturalSize, QSize(320, 240));
    EXPECT_NEAR(video->frameRate, 30.0, 1e-6);
    EXPECT_NEAR(video->durationSeconds, 2.0, 1.0 / 30 + 1e-6);
    EXPECT_NEAR(video->startSeconds, 0.0, 1e-6);
    EXPECT_TRUE(video->preferredTransform.isIdentity());
    EXPECT_EQ(video->displaySize(), QSize(320, 240));

    const MediaTrack* audio = asset.firstTrack(MediaTrackKind::audio);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codecName, QStringLiteral("aac"));
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channelCount, 2);
    EXPECT_NEAR(audio->durationSeconds, 2.0, 0.05);
}

TEST_F(FFmpegMediaProbeTest, probe_givesPreferredTransformOfTheDisplayMatrix)
{
    struct Case {
        int degrees;
        QTransform expected; // natural 320x240 -> display
        QSize display;
    };
    const Case cases[] = {
        { 90, QTransform(0, 1, -1, 0, 240, 0), QSize(240, 320) },
        { 180, QTransform(-1, 0, 0, -1, 320, 240), QSize(320, 240) },
        { 270, QTransform(0, -1, 1, 0, 0, 320), QSize(240, 320) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        TestPatternOptions options;
        options.rotationDegrees = c.degrees;
        const QString path = write(QStringLiteral("turned-%1.mov").arg(c.degrees), options);
        const MediaTrack* video = m_probe.probe(path).firstTrack(MediaTrackKind::video);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->naturalSize, QSize(320, 240));
        EXPECT_EQ(video->preferredTransform, c.expected);
        EXPECT_EQ(video->displaySize(), c.display);
        // The marker corner (natural top-left) lands where the rotation puts it.
        const QPointF origin = video->preferredTransform.map(QPointF(0, 0));
        EXPECT_EQ(origin, c.expected.map(QPointF(0, 0)));
    }
}

TEST_F(FFmpegMediaProbeTest, probeAsync_deliversTheAsset_andCarriesTheErrorOfAMissingFile)
{
    TestPatternOptions options;
    options.hasVideo = false;
    options.audio = TestPatternAudio::pcm;
    options.channelCount = 1;
    const QString path = write(QStringLiteral("tone.wav"), options);

    QFuture<MediaAsset> future = m_probe.probeAsync(path);
    const MediaAsset asset = future.result();
    ASSERT_EQ(asset.tracks.size(), 1u);
    EXPECT_EQ(asset.tracks[0].kind, MediaTrackKind::audio);
    EXPECT_EQ(asset.firstTrack(MediaTrackKind::video), nullptr);
    EXPECT_NEAR(asset.durationSeconds, 2.0, 0.01);

    QFuture<MediaAsset> missing = m_probe.probeAsync(m_dir.filePath(QStringLiteral("absent.mov")));
    try {
        missing.waitForFinished();
        (void)missing.result();
        FAIL() << "a missing file must fail";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::missingMedia);
    }
}

TEST_F(FFmpegMediaProbeTest, writeTestPattern_refusesPcmInMp4_andLeavesNoFile)
{
    TestPatternOptions options;
    options.audio = TestPatternAudio::pcm;
    const QString path = m_dir.filePath(QStringLiteral("pcm.mp4"));
    EXPECT_THROW(writeTestPattern(path, options), VelotrineError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral(".partial-pcm.mp4"))));
}

} // namespace
} // namespace velotrine
