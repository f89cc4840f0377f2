#include "Core/Media/ProjectMediaRecovery.h"

#include "Core/Utilities/Uuid.h"
#include "Support/FakeMediaProbe.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velotrine {
namespace {

using namespace ProjectMediaRecovery;

MediaReference recoveryEntry(const char* path)
{
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = QString::fromUtf8(path);
    return media;
}

TimelineClip clipOn(TrackKind track, const MediaReference& media)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.track = track;
    clip.kind = track == TrackKind::camera ? ClipKind::cameraVideo : ClipKind::screenVideo;
    clip.mediaID = media.id;
    clip.duration = MediaTime(3);
    return clip;
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_package.isValid()); }
    QString at(const QString& relative) const { return QDir(m_package.path()).filePath(relative); }
    void file(const char* relative, qsizetype bytes = 100)
    {
        test::writeFileBytes(at(QString::fromUtf8(relative)), QByteArray(bytes, 'x'));
    }
    Result run(VelotrineProject& project) { return recover(project, m_package.path(), &m_probe); }

    QTemporaryDir m_package;
    test::FakeMediaProbe m_probe;
};

TEST_F(RecoveryTest, aHealthyProjectStaysAsItIs)
{
    file("Media/screen.mov");
    VelotrineProject project;
    const MediaReference screen = recoveryEntry("Media/screen.mov");
    project.media = { screen };
    project.timeline.clips = { clipOn(TrackKind::screen, screen) };
    const VelotrineProject before = project;
    EXPECT_EQ(run(project), Result {});
    EXPECT_EQ(project, before);
    EXPECT_EQ(m_probe.probeCount(at(QStringLiteral("Media/screen.mov"))), 0);
}

TEST_F(RecoveryTest, catalogPathsFollowTheirFilesIntoTheMainFolders)
{
    file("Media/moved.mov");
    file("Audio/moved.mov");
    file("Audio/song.m4a");
    file("Media/Sub/deep.mov");
    file("Media/Imported/empty.mov", 0);
    file("Assets/empty.mov");
    file("Media/Imported/hollow.mov", 0);
    VelotrineProject project;
    project.media = { recoveryEntry("Media/Imported/moved.mov"), recoveryEntry("Media/Imported/song.m4a"),
        recoveryEntry("Media/Imported/deep.mov"), recoveryEntry("Media/Imported/empty.mov"),
        recoveryEntry("Media/Imported/hollow.mov") };
    EXPECT_TRUE(fixCatalogPaths(project, m_package.path()));
    const QStringList expected { QStringLiteral("Media/moved.mov"), QStringLiteral("Audio/song.m4a"),
        QStringLiteral("Media/Imported/deep.mov"), QStringLiteral("Assets/empty.mov"),
        QStringLiteral("Media/Imported/hollow.mov") };
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(project.media[i].relativePath, expected[i]) << i;
    EXPECT_FALSE(fixCatalogPaths(project, m_package.path()));
}

// A file counts only when its real place is inside the package: a link that leads out, or
// a file under a linked folder that leads out, is no payload, while a link to a file inside
// the package is; ".." and "." paths keep the resolver's answer.
TEST_F(RecoveryTest, catalogPathsJudgeLinksAndOddPathsByWhereTheFileReallyIs)
{
    QTemporaryDir outside;
    test::writeFileBytes(QDir(outside.path()).filePath(QStringLiteral("leak.mov")), QByteArray(100, 'x'));
    test::writeFileBytes(QDir(outside.path()).filePath(QStringLiteral("Bin/far.mov")), QByteArray(100, 'x'));
    file("Media/leak.mov");
    file("Media/far.mov");
    file("Media/Imported/real.mov");
    file("Media/Imported/x.mov");
    QDir().mkpath(at(QStringLiteral("Media/Imported")));
    ASSERT_TRUE(QFile::link(
        QDir(outside.path()).filePath(QStringLiteral("leak.mov")), at(QStringLiteral("Media/Imported/leak.mov"))));
    ASSERT_TRUE(
        QFile::link(at(QStringLiteral("Media/Imported/real.mov")), at(QStringLiteral("Media/Imported/inside.mov"))));
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QStringLiteral("Bin")), at(QStringLiteral("Media/Linked"))));
    VelotrineProject project;
    project.media = { recoveryEntry("Media/Imported/leak.mov"), recoveryEntry("Media/Imported/inside.mov"),
        recoveryEntry("Media/Linked/far.mov"), recoveryEntry("Media/Imported/./x.mov"),
        recoveryEntry("Media/../Media/Imported/x.mov") };
    EXPECT_TRUE(fixCatalogPaths(project, m_package.path()));
    QStringList paths;
    for (const MediaReference& media : std::as_const(project.media))
        paths.append(media.relativePath);
    QStringList expected { "Media/leak.mov", "Media/Imported/inside.mov", "Media/far.mov" };
    for (const char* odd : { "Media/Imported/./x.mov", "Media/../Media/Imported/x.mov" }) {
        const QString path = QString::fromLatin1(odd);
        expected.append(resolvedOnDiskPath(path, m_package.path()).value_or(path));
    }
    EXPECT_EQ(paths, expected);
}

TEST_F(RecoveryTest, onlyUnlistedTopLevelMoviesAndSoundsAreRegistered)
{
    file("Media/take.mov");
    file("Media/still.png");
    file("Media/._take2.mov");
    file("Media/Listed.MOV");
    file("Media/empty.mov", 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("Media/pipe.mov"))).constData(), 0600), 0);
    MediaAsset probed;
    probed.path = QFileInfo(m_package.path()).canonicalFilePath() + QStringLiteral("/Media/take.mov");
    probed.durationSeconds = 4.5;
    MediaTrack video;
    video.kind = MediaTrackKind::video;
    video.naturalSize = QSize(1280, 720);
    probed.tracks.push_back(video);
    m_probe.add(probed);

    VelotrineProject project;
    project.media = { recoveryEntry("Media/Imported/listed.mov") };
    EXPECT_TRUE(registerDiscoveredMedia(project, m_package.path(), &m_probe));
    ASSERT_EQ(project.media.size(), 2);
    EXPECT_EQ(project.media[1].relativePath, QStringLiteral("Media/take.mov"));
    EXPECT_EQ(project.media[1].duration, MediaTime(4.5));
    EXPECT_EQ(project.media[1].width, 1280);
    EXPECT_EQ(project.media[1].height, 720);
    EXPECT_FALSE(registerDiscoveredMedia(project, m_package.path(), &m_probe));
    EXPECT_EQ(m_probe.probeCount(probed.path), 1) << "a listed file is never probed again";
}

TEST_F(RecoveryTest, clipsAreRelinkedToFilesWithContent)
{
    file("Media/Imported/big screen take.mov", 10);
    file("Media/huge.mov", 5000);
    file("Audio/copy/cam.mov");
    file("Media/cam.mov", 0);
    VelotrineProject project;
    const MediaReference missingScreen = recoveryEntry("Media/gone.mov");
    const MediaReference missingCamera = recoveryEntry("Media/Imported/nocam.mov");
    const MediaReference emptyCamera = recoveryEntry("Media/cam.mov");
    const MediaReference screenTake = recoveryEntry("Media/Imported/big screen take.mov");
    project.media = { missingScreen, missingCamera, emptyCamera, recoveryEntry("Media/huge.mov"), screenTake };
    project.timeline.clips = { clipOn(TrackKind::screen, missingScreen), clipOn(TrackKind::camera, missingCamera),
        clipOn(TrackKind::camera, emptyCamera) };
    EXPECT_TRUE(relinkTimelineMedia(project, m_package.path()));
    EXPECT_EQ(project.timeline.clips[0].mediaID, screenTake.id) << "\"screen\" in the path beats a larger file";
    EXPECT_EQ(project.timeline.clips[1].mediaID, missingCamera.id);
    EXPECT_EQ(project.timeline.clips[2].mediaID, emptyCamera.id);
}

TEST_F(RecoveryTest, anEmptyTimelineGetsOneClipOverTheRecording)
{
    file("Media/recording.mov");
    VelotrineProject project;
    MediaReference recording = recoveryEntry("Media/recording.mov");
    recording.width = 1919;
    recording.height = 1080;
    project.media = { recording };
    EXPECT_TRUE(rebuildEmptyTimelineIfNeeded(project, m_package.path()));
    ASSERT_EQ(project.timeline.clips.size(), 1);
    const TimelineClip& clip = project.timeline.clips[0];
    EXPECT_EQ(clip.mediaID, recording.id);
    EXPECT_EQ(clip.duration, MediaTime(1));
    EXPECT_EQ(clip.sourceOut, MediaTime(1));
    EXPECT_EQ(clip.kind, ClipKind::screenVideo);
    EXPECT_EQ(project.metadata.captureWidth, 1919);
    EXPECT_EQ(project.canvas.width, 1918);
    EXPECT_EQ(project.canvas.height, 1080);

    VelotrineProject again = project;
    EXPECT_EQ(run(again), Result {}) << "a second run changes nothing";
    EXPECT_EQ(again, project);
}

// A take killed before its finish left project.json as the start wrote it (no clips) beside
// its movie and sound files: the sound goes on its tracks, an empty sound file does not.
TEST_F(RecoveryTest, aKilledTakeGetsItsSoundOnItsTracks)
{
    struct Case {
        const char* name;
        qsizetype microphoneBytes; // 0: empty file, -1: no file
        qsizetype systemBytes;
        QList<TrackKind> tracks;
    };
    const Case cases[] = {
        { "both", 100, 100, { TrackKind::screen, TrackKind::microphone, TrackKind::systemAudio } },
        { "system only", -1, 100, { TrackKind::screen, TrackKind::systemAudio } },
        { "empty microphone", 0, 100, { TrackKind::screen, TrackKind::systemAudio } },
        { "no sound", -1, 0, { TrackKind::screen } },
    };
    for (const Case& c : cases) {
        QTemporaryDir package;
        ASSERT_TRUE(package.isValid());
        const auto put = [&](const char* relative, qsizetype bytes) {
            if (bytes >= 0)
                test::writeFileBytes(
                    QDir(package.path()).filePath(QString::fromUtf8(relative)), QByteArray(bytes, 'x'));
        };
        put("Media/screen.mov", 500);
        put("Audio/microphone.m4a", c.microphoneBytes);
        put("Audio/system.m4a", c.systemBytes);
        m_probe.addMovie(
            QFileInfo(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov"))).canonicalFilePath(), 4.5,
            false);
        VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
        ASSERT_TRUE(project.timeline.clips.isEmpty());
        const Result result = recover(project, package.path(), &m_probe);
        EXPECT_TRUE(result.rebuiltTimeline) << c.name;
        QList<TrackKind> tracks;
        for (const TimelineClip& clip : std::as_const(project.timeline.clips))
            tracks.append(clip.track);
        EXPECT_EQ(tracks, c.tracks) << c.name;
        const auto mediaPath = [&](const TimelineClip& clip) {
            for (const MediaReference& media : std::as_const(project.media))
                if (media.id == clip.mediaID)
                    return media.relativePath;
            return QString();
        };
        for (const TimelineClip& clip : std::as_const(project.timeline.clips)) {
            EXPECT_EQ(clip.start, MediaTime(0)) << c.name;
            EXPECT_EQ(clip.duration, MediaTime(4.5)) << c.name << " every clip lasts the recording";
            if (clip.track == TrackKind::microphone) {
                EXPECT_EQ(clip.kind, ClipKind::microphoneAudio);
                EXPECT_EQ(clip.label, QStringLiteral("Microphone"));
                EXPECT_EQ(mediaPath(clip), QStringLiteral("Audio/microphone.m4a"));
                EXPECT_FALSE(clip.sourceOut);
            } else if (clip.track == TrackKind::systemAudio) {
                EXPECT_EQ(clip.kind, ClipKind::systemAudio);
                EXPECT_EQ(clip.label, QStringLiteral("System Audio"));
                EXPECT_EQ(mediaPath(clip), QStringLiteral("Audio/system.m4a"));
                EXPECT_FALSE(clip.isMuted);
            } else {
                EXPECT_EQ(mediaPath(clip), QStringLiteral("Media/screen.mov"));
            }
        }
        VelotrineProject again = project;
        EXPECT_EQ(recover(again, package.path(), &m_probe), Result {}) << c.name << ": a second run changes nothing";
    }
}

// A killed take's movie holds muxed sound that runs on past its last frame: the recovered
// screen clip and its sound last as long as the picture, so nothing stretches it.
TEST_F(RecoveryTest, aKilledTakeLastsAsLongAsItsPicture)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    test::writeFileBytes(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov")), QByteArray(500, 'x'));
    test::writeFileBytes(QDir(package.path()).filePath(QStringLiteral("Audio/system.m4a")), QByteArray(100, 'x'));
    MediaAsset movie;
    movie.path = QFileInfo(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov"))).canonicalFilePath();
    movie.durationSeconds = 10.92;
    MediaTrack video;
    video.streamIndex = 0;
    video.kind = MediaTrackKind::video;
    video.durationSeconds = 308 / 30.0;
    video.naturalSize = QSize(640, 360);
    video.frameRate = 30;
    MediaTrack sound;
    sound.streamIndex = 1;
    sound.kind = MediaTrackKind::audio;
    sound.durationSeconds = 10.92;
    movie.tracks = { video, sound };
    m_probe.add(movie);
    m_probe.addSound(
        QFileInfo(QDir(package.path()).filePath(QStringLiteral("Audio/system.m4a"))).canonicalFilePath(), 10.92);

    VelotrineProject project = VelotrineProject::newUntitled(640, 360);
    ASSERT_TRUE(recover(project, package.path(), &m_probe).rebuiltTimeline);
    ASSERT_EQ(project.timeline.clips.size(), 2);
    for (const TimelineClip& clip : std::as_const(project.timeline.clips))
        EXPECT_EQ(clip.duration, MediaTime(308 / 30.0)) << int(clip.track);
    EXPECT_EQ(project.timeline.clips[0].sourceOut, MediaTime(308 / 30.0));
}

} // namespace
} // namespace velotrine
