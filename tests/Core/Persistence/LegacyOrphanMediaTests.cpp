#include "Core/Persistence/LegacyProjectImporter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"

#include "PersistenceTestSupport.h"
#include "Support/FakeMediaProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

using namespace test;

class LegacyOrphanMediaTest : public ::testing::Test {
protected:
    QString package() const { return m_folder.path(); }
    QString file(const QString& relative) const { return QDir(package()).filePath(relative); }

    // A movie of `bytes` on disk that the probe knows with this upright size.
    void addMovie(const QString& relative, qint64 bytes, double seconds, QSize size, int rotation = 0)
    {
        writeSizedFile(file(relative), bytes);
        MediaAsset asset;
        asset.path = file(relative);
        asset.durationSeconds = seconds;
        MediaTrack video;
        video.streamIndex = 0;
        video.kind = MediaTrackKind::video;
        video.durationSeconds = seconds;
        video.naturalSize = size;
        video.preferredTransform = QTransform().rotate(rotation);
        asset.tracks.push_back(video);
        m_probe->add(asset);
    }

    VelotrineProject recovered(VelotrineProject project = legacyStart())
    {
        LegacyProjectImporter::recoverOrphanMedia(project, package(), m_probe.get());
        return project;
    }

    // What the importer holds before recovery: 1920 by 1080, nothing listed.
    static VelotrineProject legacyStart()
    {
        VelotrineProject project;
        project.metadata.captureWidth = 1920;
        project.metadata.captureHeight = 1080;
        return project;
    }

    static QStringList paths(const VelotrineProject& project)
    {
        QStringList result;
        for (const MediaReference& media : project.media)
            result.append(media.relativePath);
        return result;
    }

    static const MediaReference* mediaOfClip(const VelotrineProject& project)
    {
        if (project.timeline.clips.size() != 1)
            return nullptr;
        for (const MediaReference& media : project.media)
            if (media.id == project.timeline.clips.first().mediaID)
                return &media;
        return nullptr;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<FakeMediaProbe> m_probe = std::make_shared<FakeMediaProbe>();
};

TEST_F(LegacyOrphanMediaTest, screenNameWinsOverALargerFile)
{
    addMovie(QStringLiteral("Media/screen.mov"), 10'000, 8, QSize(2559, 1439));
    addMovie(QStringLiteral("Media/camera.mov"), 20'000, 9, QSize(1280, 720));
    const VelotrineProject project = recovered();

    EXPECT_EQ(paths(project), (QStringList { QStringLiteral("Media/camera.mov"), QStringLiteral("Media/screen.mov") }));
    const MediaReference* chosen = mediaOfClip(project);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->relativePath, QStringLiteral("Media/screen.mov"));
    const TimelineClip& clip = project.timeline.clips.first();
    EXPECT_EQ(clip.kind, ClipKind::screenVideo);
    EXPECT_EQ(clip.track, TrackKind::screen);
    EXPECT_EQ(clip.start.seconds, 0);
    EXPECT_EQ(clip.duration.seconds, 8);
    EXPECT_EQ(clip.sourceOut, MediaTime(8));
    EXPECT_EQ(project.metadata.captureWidth, 2559);
    EXPECT_EQ(project.metadata.captureHeight, 1439);
    EXPECT_EQ(project.canvas.width, 2558);
    EXPECT_EQ(project.canvas.height, 1438);
}

TEST_F(LegacyOrphanMediaTest, equalSizesChooseByPath)
{
    addMovie(QStringLiteral("Media/b.mov"), 500, 3, QSize(640, 480));
    addMovie(QStringLiteral("Media/A.mov"), 500, 4, QSize(640, 480));
    writeSizedFile(file(QStringLiteral("Audio/microphone.m4a")), 90'000);
    const MediaReference* chosen = nullptr;
    const VelotrineProject project = recovered();
    chosen = mediaOfClip(project);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->relativePath, QStringLiteral("Media/A.mov"));
    EXPECT_TRUE(paths(project).contains(QStringLiteral("Audio/microphone.m4a")));
}

TEST_F(LegacyOrphanMediaTest, onlyRealMediaFilesAreRegistered)
{
    writeSizedFile(file(QStringLiteral("Media/._screen.mov")), 100);
    writeSizedFile(file(QStringLiteral("Media/.hidden.mov")), 100);
    writeSizedFile(file(QStringLiteral("Media/notes.txt")), 100);
    writeSizedFile(file(QStringLiteral("Media/empty.mov")), 0);
    QDir().mkpath(file(QStringLiteral("Media/folder.mov")));
    writeSizedFile(file(QStringLiteral("Proxies/proxy.mov")), 100);
    writeSizedFile(file(QStringLiteral("Media/nested/deep.mov")), 100);
    writeSizedFile(file(QStringLiteral("Assets/Song.MP3")), 100);
    writeSizedFile(file(QStringLiteral("media/voice.wav")), 100);
    EXPECT_EQ(
        paths(recovered()), (QStringList { QStringLiteral("media/voice.wav"), QStringLiteral("Assets/Song.MP3") }));
}

TEST_F(LegacyOrphanMediaTest, linksOutOfThePackageAreNotRegistered)
{
    QTemporaryDir outside;
    writeSizedFile(outside.filePath(QStringLiteral("secret.mov")), 100);
    QDir().mkpath(file(QStringLiteral("Media")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.mov")), file(QStringLiteral("Media/screen.mov"))));
    const VelotrineProject project = recovered();
    EXPECT_TRUE(project.media.isEmpty());
    EXPECT_EQ(m_probe->probeCount(file(QStringLiteral("Media/screen.mov"))), 0);
}

TEST_F(LegacyOrphanMediaTest, namesAlreadyListedAreSkippedInAnyCaseAndFolder)
{
    writeSizedFile(file(QStringLiteral("Audio/Voice.M4A")), 100);
    VelotrineProject start = legacyStart();
    MediaReference listed;
    listed.id = makeUuid();
    listed.relativePath = QStringLiteral("media/voice.m4a");
    start.media = { listed };
    EXPECT_EQ(recovered(start).media, QList<MediaReference> { listed });
}

TEST_F(LegacyOrphanMediaTest, unprobeableRecordingGivesAOneSecondClipAndKeepsTheSizes)
{
    writeSizedFile(file(QStringLiteral("Media/screen.mov")), 100);
    const VelotrineProject project = recovered();
    ASSERT_EQ(project.media.size(), 1);
    EXPECT_FALSE(project.media[0].duration);
    EXPECT_FALSE(project.media[0].width);
    ASSERT_EQ(project.timeline.clips.size(), 1);
    EXPECT_EQ(project.timeline.clips[0].duration.seconds, 1);
    EXPECT_EQ(project.metadata.captureWidth, 1920);
    EXPECT_EQ(project.canvas, CanvasSettings::polishedDefault());
}

TEST_F(LegacyOrphanMediaTest, rotatedRecordingRegistersUpright)
{
    addMovie(QStringLiteral("Media/screen.mp4"), 100, 2, QSize(1920, 1080), 90);
    const VelotrineProject project = recovered();
    ASSERT_EQ(project.media.size(), 1);
    EXPECT_EQ(project.media[0].width, 1080);
    EXPECT_EQ(project.media[0].height, 1920);
    EXPECT_EQ(project.metadata.captureWidth, 1080);
    EXPECT_EQ(project.canvas.height, 1920);
}

TEST_F(LegacyOrphanMediaTest, audioIsNeverTheScreenAndClipsAreLeftAlone)
{
    writeSizedFile(file(QStringLiteral("Audio/screen-audio.m4a")), 100);
    EXPECT_TRUE(recovered().timeline.clips.isEmpty());

    addMovie(QStringLiteral("Media/screen.mov"), 100, 5, QSize(800, 600));
    VelotrineProject start = legacyStart();
    TimelineClip existing;
    existing.id = makeUuid();
    existing.duration = MediaTime(2);
    start.timeline.clips = { existing };
    const VelotrineProject project = recovered(start);
    EXPECT_EQ(project.media.size(), 2);
    EXPECT_EQ(project.timeline.clips, QList<TimelineClip> { existing });
    EXPECT_EQ(project.metadata.captureWidth, 1920);
}

TEST_F(LegacyOrphanMediaTest, importerRecoversThroughTheStoreProbe)
{
    addMovie(QStringLiteral("Media/screen.mov"), 100, 6, QSize(1280, 720));
    writeBytes(file(QStringLiteral("project.json")), R"({"name": "Old", "output": {"width": 1280, "height": 720}})");
    ProjectPackageStore store(ProjectPackageStore::Services { {}, { m_probe, {} } });
    const VelotrineProject project = awaitResult(store.load(package()));
    ASSERT_EQ(project.timeline.clips.size(), 1);
    EXPECT_EQ(project.timeline.clips[0].duration.seconds, 6);
    EXPECT_EQ(project.media[0].width, 1280);
    EXPECT_EQ(m_probe->probeCount(file(QStringLiteral("Media/screen.mov"))), 1);
}

} // namespace
} // namespace velotrine
