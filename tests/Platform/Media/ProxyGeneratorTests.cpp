#include "Platform/Media/ProxyGenerator.h"

#include "Core/Media/MediaAsset.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MovieInspector.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/HostilePackage.h"
#include "Support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class ProxyGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_package.isValid()); }

    QString at(const QString& relative) const { return QDir(m_package.path()).filePath(relative); }

    void writeSource(const QString& relative, QSize size, double seconds, int rotation = 0, bool sound = false)
    {
        TestPatternOptions options;
        options.size = size;
        options.durationSeconds = seconds;
        options.rotationDegrees = rotation;
        options.keyframeInterval = 30;
        if (sound)
            options.audio = TestPatternAudio::aac;
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        writeTestPattern(at(relative), options);
    }

    // An old file at the proxy's place, older than every source.
    void writeOldProxy(const QString& relative)
    {
        test::writeFileBytes(at(relative), "old proxy");
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_package;
    ProxyGenerator m_generator;
};

TEST_F(ProxyGeneratorTest, screenProxyIsSmallUprightWithSoundAndKeptWhileFresh)
{
    writeSource(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 3.0, 0, true);
    ASSERT_TRUE(m_generator.ensureScreenProxy(m_package.path(), QStringLiteral("Media/screen.mov"), 720));
    const QString proxy = at(QStringLiteral("Proxies/screen_proxy_720.mov"));
    const auto movie = test::inspectMovie(proxy);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    EXPECT_EQ(movie->video->width, 1280);
    EXPECT_EQ(movie->video->height, 720);
    EXPECT_EQ(movie->video->codecName, QStringLiteral("h264"));
    EXPECT_NEAR(movie->durationSeconds, 3.0, 0.1);
    EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(proxy, 45 / 30.0 + 0.001)), 45);
    EXPECT_TRUE(ProxyGenerator::assetHasAudio(proxy));

    const QDateTime written = QFileInfo(proxy).lastModified();
    ASSERT_TRUE(m_generator.ensureScreenProxy(m_package.path(), QStringLiteral("Media/screen.mov"), 700));
    EXPECT_EQ(QFileInfo(proxy).lastModified(), written);
    EXPECT_EQ(QDir(at(QStringLiteral("Proxies"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ProxyGeneratorTest, portraitSourcesFitTheTurnedBoxAndCarryNoMatrix)
{
    writeSource(QStringLiteral("Media/screen.mov"), QSize(1280, 720), 0.5, 90);
    ASSERT_TRUE(m_generator.ensureScreenProxy(m_package.path(), QStringLiteral("Media/screen.mov"), 720));
    const QString proxy = at(QStringLiteral("Proxies/screen_proxy_720.mov"));
    const MediaAsset asset = FFmpegMediaProbe().probe(proxy);
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->naturalSize, QSize(720, 1280));
    EXPECT_TRUE(video->preferredTransform.isIdentity());
    // Upright already: the frame reads as the source's picture turned by its matrix.
    EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(proxy, 0.001), 90), 0);
}

TEST_F(ProxyGeneratorTest, smallOrAlphaSourcesGetNoProxy)
{
    writeSource(QStringLiteral("Media/small.mov"), QSize(728, 400), 0.2);
    EXPECT_FALSE(m_generator.ensureScreenProxy(m_package.path(), QStringLiteral("Media/small.mov"), 720));
    EXPECT_FALSE(m_generator.ensureScreenProxy(m_package.path(), QStringLiteral("Media/missing.mov"), 720));

    // A ProRes 4444 recording: the screen variant removes the stale proxy, the imported one
    // keeps its own.
    const QString alpha = QStringLiteral("Media/Imported/alpha.mov");
    QDir().mkpath(QFileInfo(at(alpha)).absolutePath());
    {
        MovieWriterSettings settings;
        VideoEncoderSettings video;
        video.codec = VideoCodec::proRes4444;
        video.width = 1280;
        video.height = 720;
        settings.video = video;
        MovieWriter writer(at(alpha), settings);
        QImage picture(1280, 720, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgba(0, 0, 0, 0));
        for (int frame = 0; frame < 3; ++frame)
            writer.writeVideo(picture, frame / 30.0);
        writer.finish();
    }
    writeOldProxy(QStringLiteral("Proxies/screen_proxy_720.mov"));
    EXPECT_FALSE(m_generator.ensureScreenProxy(m_package.path(), alpha, 720));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Proxies/screen_proxy_720.mov"))));

    const QString imported = QStringLiteral("Proxies/Imported/Media__Imported__alpha.mov_720.mov");
    writeOldProxy(imported);
    EXPECT_EQ(m_generator.ensureMediaProxy(m_package.path(), alpha, 720), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(at(imported)));
}

TEST_F(ProxyGeneratorTest, withoutLibx264TheProxyIsMpeg4AndWithNoEncoderTheSessionFails)
{
    writeSource(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 2.0, 0, true);
    const ProxyGenerator withoutX264({}, [](const char* name) { return QByteArray(name) != "libx264"; });
    ASSERT_TRUE(withoutX264.ensureScreenProxy(m_package.path(), QStringLiteral("Media/screen.mov"), 540));
    const QString proxy = at(QStringLiteral("Proxies/screen_proxy_540.mov"));
    const auto movie = test::inspectMovie(proxy);
    ASSERT_TRUE(movie && movie->video && movie->audio);
    EXPECT_EQ(movie->video->codecName, QStringLiteral("mpeg4"));
    EXPECT_EQ(movie->video->width, 960);
    EXPECT_EQ(movie->video->height, 540);
    EXPECT_NEAR(movie->durationSeconds, 2.0, 0.1);
    EXPECT_EQ(testPatternFrameIndex(test::movieFrameAt(proxy, 45 / 30.0 + 0.001)), 45);

    const ProxyGenerator withoutEncoders({}, [](const char*) { return false; });
    try {
        withoutEncoders.ensureScreenProxy(m_package.path(), QStringLiteral("Media/screen.mov"), 720);
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::exportFailed);
        EXPECT_EQ(error.payload(), QStringLiteral("Could not create proxy export session"));
    }
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Proxies/screen_proxy_720.mov"))));
}

TEST_F(ProxyGeneratorTest, aTruncatedSourceFailsAndLeavesNoProxy)
{
    writeSource(QStringLiteral("Media/Imported/cut.mov"), QSize(1280, 720), 1.0);
    QFile source(at(QStringLiteral("Media/Imported/cut.mov")));
    ASSERT_TRUE(source.resize(source.size() / 2));
    try {
        m_generator.ensureMediaProxy(m_package.path(), QStringLiteral("Media/Imported/cut.mov"), 540);
        FAIL() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::exportFailed);
        EXPECT_TRUE(error.errorDescription().startsWith(QStringLiteral("Export failed: ")));
    }
    EXPECT_TRUE(QDir(at(QStringLiteral("Proxies/Imported"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ProxyGeneratorTest, anImportedVideoGetsItsProxyUnderImported)
{
    writeSource(QStringLiteral("Media/Imported/a b/c.mov"), QSize(1280, 720), 0.5);
    const std::optional<QString> proxy
        = m_generator.ensureMediaProxy(m_package.path(), QStringLiteral("Media/Imported/a b/c.mov"), 540);
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(proxy->endsWith(QStringLiteral("Proxies/Imported/Media__Imported__a_b__c.mov_540.mov")));
    const auto movie = test::inspectMovie(*proxy);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->video->width, 960);
    EXPECT_EQ(movie->video->height, 540);
    EXPECT_FALSE(movie->audio);
}

TEST(ProxyGeneratorLinks, aLinkInsideThePackageIsNeverWrittenThrough)
{
    const QString places[] = { QStringLiteral("Proxies/screen_proxy_720.mov"), QStringLiteral("Proxies") };
    for (const QString& place : places) {
        for (const test::HostilePackage::Target target : test::HostilePackage::kTargets) {
            SCOPED_TRACE(place.toStdString() + " -> " + std::to_string(int(target)));
            test::HostilePackage hostile;
            TestPatternOptions options;
            options.size = QSize(1280, 720);
            options.durationSeconds = 0.5;
            writeTestPattern(hostile.at(QStringLiteral("Media/source.mov")), options);
            hostile.plant(place, target);
            const bool made
                = ProxyGenerator().ensureScreenProxy(hostile.package(), QStringLiteral("Media/source.mov"), 720);
            hostile.expectUntouched();
            const QFileInfo proxy(hostile.at(QStringLiteral("Proxies/screen_proxy_720.mov")));
            if (place == QStringLiteral("Proxies")) {
                EXPECT_FALSE(made);
            } else {
                // The link itself is replaced by the new proxy.
                EXPECT_TRUE(made);
                EXPECT_FALSE(proxy.isSymLink());
                EXPECT_TRUE(proxy.isFile());
            }
        }
    }
}

} // namespace
} // namespace velotrine
