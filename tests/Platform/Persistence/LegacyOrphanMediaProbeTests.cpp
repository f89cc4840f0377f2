// Orphan recovery of an older package with real media, probed by FFmpeg.
#include "Core/Persistence/LegacyProjectImporter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

TEST(LegacyOrphanMediaProbe, rotatedRecordingOpensUprightWithItsDuration)
{
    QTemporaryDir package;
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Media")));
    TestPatternOptions options;
    options.size = QSize(1920, 1080);
    options.durationSeconds = 0.5;
    options.frameRate = 10;
    options.keyframeInterval = 5;
    options.bFrames = 0;
    options.rotationDegrees = 90;
    writeTestPattern(package.filePath(QStringLiteral("Media/screen.mov")), options);
    QFile document(package.filePath(QStringLiteral("project.json")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write(R"({"name": "Portrait demo", "output": {"width": 1920, "height": 1080}})");
    document.close();

    ProjectPackageStore store(ProjectPackageStore::Services { {}, { std::make_shared<FFmpegMediaProbe>(), {} } });
    const VelotrineProject project = store.load(package.path()).result();

    ASSERT_EQ(project.media.size(), 1);
    const MediaReference& media = project.media.first();
    EXPECT_EQ(media.relativePath, QStringLiteral("Media/screen.mov"));
    EXPECT_EQ(media.width, 1080);
    EXPECT_EQ(media.height, 1920);
    ASSERT_TRUE(media.duration);
    EXPECT_NEAR(media.duration->seconds, 0.5, 0.15);
    ASSERT_EQ(project.timeline.clips.size(), 1);
    EXPECT_EQ(project.timeline.clips.first().mediaID, media.id);
    EXPECT_EQ(project.timeline.clips.first().duration, *media.duration);
    EXPECT_EQ(project.metadata.title, QStringLiteral("Portrait demo"));
    EXPECT_EQ(project.metadata.captureWidth, 1080);
    EXPECT_EQ(project.metadata.captureHeight, 1920);
    EXPECT_EQ(project.canvas.width, 1080);
    EXPECT_EQ(project.canvas.height, 1920);
}

TEST(LegacyOrphanMediaProbe, fileThatIsNoMediaIsRegisteredWithoutDuration)
{
    QTemporaryDir package;
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Audio")));
    QFile fake(package.filePath(QStringLiteral("Audio/microphone.m4a")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n");
    fake.close();
    const FFmpegMediaProbe probe;
    EXPECT_FALSE(LegacyProjectImporter::probeMedia(fake.fileName(), &probe));

    VelotrineProject project;
    LegacyProjectImporter::recoverOrphanMedia(project, package.path(), &probe);
    ASSERT_EQ(project.media.size(), 1);
    EXPECT_FALSE(project.media.first().duration);
    EXPECT_TRUE(project.timeline.clips.isEmpty());
}

} // namespace
} // namespace velotrine
