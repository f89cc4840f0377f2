#include "Features/Recording/RecordingInteractionsFile.h"
#include "Features/Recording/RecordingProjectAssembly.h"
#include "Support/FakeMediaProbe.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/Uuid.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

void writeBytes(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

MediaAsset movie(const QString& path, double seconds, QSize natural, QTransform transform = {})
{
    MediaAsset asset;
    asset.path = path;
    asset.durationSeconds = seconds;
    MediaTrack video;
    video.streamIndex = 0;
    video.kind = MediaTrackKind::video;
    video.durationSeconds = seconds;
    video.naturalSize = natural;
    video.preferredTransform = transform;
    asset.tracks.push_back(video);
    return asset;
}

InteractionEvent event(InteractionEventKind kind, double time, std::optional<QString> label = std::nullopt)
{
    InteractionEvent result;
    result.id = makeUuid();
    result.time = MediaTime { time };
    result.kind = kind;
    result.keyLabel = std::move(label);
    return result;
}

TEST(RecordingProjectAssembly, brollFramesKeepTheSourceAspectInsideTheirBox)
{
    struct Case {
        QSize broll;
        QSize canvas;
        double width;
        double height;
    };
    const Case cases[] = {
        { { 1280, 720 }, { 1920, 1080 }, 0.48, 0.48 },
        { { 1920, 1080 }, { 1080, 1920 }, 0.48, 0.151875 },
        { { 800, 1200 }, { 1920, 1080 }, 0.31875, 0.85 },
    };
    for (const Case& entry : cases) {
        const LayerTransform frame = brollFrame(entry.broll, entry.canvas);
        EXPECT_NEAR(frame.width, entry.width, 1e-9) << entry.broll.width();
        EXPECT_NEAR(frame.height, entry.height, 1e-9) << entry.broll.width();
        EXPECT_EQ(frame.x, 0.74);
        EXPECT_EQ(frame.y, 0.26);
        EXPECT_EQ(frame.cornerRadius, 0.012);
        EXPECT_TRUE(frame.aspectLocked);
    }
}

TEST(RecordingProjectAssembly, theSoundLabelNamesWhatWasScheduled)
{
    EXPECT_EQ(interactionSoundLabel(4, 4), QStringLiteral("Clicks (4) · Typing (4)"));
    EXPECT_EQ(interactionSoundLabel(4, 0), QStringLiteral("Clicks (4)"));
    EXPECT_EQ(interactionSoundLabel(0, 4), QStringLiteral("Typing (4)"));
}

TEST(RecordingProjectAssembly, theTitleHasTheAbbreviatedDateAndTheShortTimeOfTheLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        QDateTime when;
        QString title;
    };
    const Case cases[] = {
        { QDateTime(QDate(2026, 3, 4), QTime(9, 5)), QStringLiteral("Recording Mar 4, 2026 at 9:05 AM") },
        { QDateTime(QDate(2026, 12, 17), QTime(21, 40, 59)), QStringLiteral("Recording Dec 17, 2026 at 9:40 PM") },
    };
    for (const Case& entry : cases) {
        // A narrow space before the day period in newer locale data reads as a space.
        QString title = recordingTitle(entry.when, english);
        title.replace(QChar(0x202F), u' ');
        EXPECT_EQ(title, entry.title);
    }
    // Another locale keeps its own order and words, still without a weekday.
    const QString german = recordingTitle(QDateTime(QDate(2026, 3, 4), QTime(9, 5)), QLocale(QLocale::German));
    EXPECT_TRUE(german.startsWith(QStringLiteral("Recording 4. M"))) << german.toStdString();
    EXPECT_TRUE(german.endsWith(QStringLiteral("2026, 09:05"))) << german.toStdString();
    EXPECT_FALSE(german.contains(QStringLiteral("Mittwoch"))) << german.toStdString();
}

TEST(RecordingProjectAssembly, orientedSizeTurnsRoundsAndMakesEven)
{
    test::FakeMediaProbe probe;
    probe.add(movie(QStringLiteral("rotated.mov"), 2, { 1920, 1080 }, QTransform().rotate(90)));
    probe.add(movie(QStringLiteral("phone.mov"), 2, { 1179, 2556 }));
    probe.add(movie(QStringLiteral("tiny.mov"), 2, { 1, 1 }));
    probe.add(movie(QStringLiteral("unknown.mov"), 2, { 0, 0 }));
    probe.addSound(QStringLiteral("sound.m4a"), 2);
    EXPECT_EQ(orientedVideoPixelSize(probe, QStringLiteral("rotated.mov")), QSize(1080, 1920));
    EXPECT_EQ(orientedVideoPixelSize(probe, QStringLiteral("phone.mov")), QSize(1178, 2556));
    EXPECT_EQ(orientedVideoPixelSize(probe, QStringLiteral("tiny.mov")), QSize(2, 2));
    // An unknown natural size is not a measurement: the capture size stays.
    EXPECT_EQ(orientedVideoPixelSize(probe, QStringLiteral("unknown.mov")), std::nullopt);
    EXPECT_EQ(orientedVideoPixelSize(probe, QStringLiteral("sound.m4a")), std::nullopt);
    EXPECT_EQ(orientedVideoPixelSize(probe, QStringLiteral("missing.mov")), std::nullopt);
}

TEST(RecordingProjectAssembly, moviesCountFrom257Bytes)
{
    QTemporaryDir folder;
    for (const auto& [size, usable] : { std::pair { 256, false }, std::pair { 257, true } }) {
        const QString path = folder.filePath(QStringLiteral("m%1.mov").arg(size));
        writeBytes(path, size);
        EXPECT_EQ(usableMovieSize(path).has_value(), usable) << size;
    }
    EXPECT_FALSE(usableMovieSize(folder.filePath(QStringLiteral("none.mov"))));
}

class AssemblyTest : public ::testing::Test {
protected:
    AssemblyTest()
    {
        input.packageURL = folder.path();
        input.main.videoPath = folder.filePath(QStringLiteral("Media/screen.mov"));
        input.main.size = QSize(1920, 1080);
        input.main.interactions.captureWidth = 1920;
        input.main.interactions.captureHeight = 1080;
        input.plan.mode = RecordingMode::display;
        input.elapsedSeconds = 12.4;
        input.finishedAt = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
        probe.add(movie(input.main.videoPath, 12.0, { 1920, 1080 }));
        services.probe = &probe;
        services.renderClicks = [this](const VelotrineProject&, const QString& package, double) {
            ++renders;
            if (renderWrites)
                writeBytes(QDir(package).filePath(QStringLiteral("Audio/clicks.caf")), 4096);
            else
                throw VelotrineError::exportFailed(QStringLiteral("disk full"));
        };
    }
    QTemporaryDir folder;
    RecordingAssemblyInput input;
    test::FakeMediaProbe probe;
    RecordingAssemblyServices services;
    int renders = 0;
    bool renderWrites = true;
};

TEST_F(AssemblyTest, everyUsableFileBecomesOneMediaReferenceAndOneClipInOrder)
{
    writeBytes(folder.filePath(QStringLiteral("Media/window2.mov")), 257);
    writeBytes(folder.filePath(QStringLiteral("Media/camera.mov")), 257);
    input.second = CaptureSessionResult {};
    input.second->size = QSize(1280, 720);
    input.main.microphonePath = folder.filePath(QStringLiteral("Audio/microphone.m4a"));
    input.main.systemAudioPath = folder.filePath(QStringLiteral("Audio/system.m4a"));
    input.webcamMovie = folder.filePath(QStringLiteral("Media/camera.mov"));
    input.windowTitle = QStringLiteral("Editor");
    input.secondaryDisplayName = QStringLiteral("HDMI-1");
    for (int i = 0; i < 3; ++i)
        input.main.interactions.events.append(event(InteractionEventKind::click, 1.0 + i));
    input.main.interactions.events.append(event(InteractionEventKind::doubleClick, 4.5));
    for (int i = 0; i < 4; ++i)
        input.main.interactions.events.append(event(InteractionEventKind::keyActivity, 6.0 + i * 0.2));
    input.main.interactions.events.append(event(InteractionEventKind::keyActivity, 8.0, QStringLiteral("⌃C")));
    input.main.interactions.events.append(event(InteractionEventKind::move, 8.5));

    const VelotrineProject project = assembleRecordingProject(input, services);
    QStringList paths;
    for (const MediaReference& media : project.media)
        paths.append(media.relativePath);
    EXPECT_EQ(paths,
        (QStringList { "Media/screen.mov", "Media/window2.mov", "Audio/microphone.m4a", "Audio/system.m4a",
            "Audio/clicks.caf", "Media/camera.mov" }));
    for (const MediaReference& media : project.media)
        EXPECT_EQ(media.duration->seconds, 12.0);
    EXPECT_EQ(project.media[1].width, 1280);
    ASSERT_EQ(project.timeline.clips.size(), 6);
    struct Expected {
        ClipKind kind;
        TrackKind track;
        QString label;
        bool muted;
    };
    const Expected expected[] = {
        { ClipKind::screenVideo, TrackKind::screen, "Editor", false },
        { ClipKind::broll, TrackKind::broll, "HDMI-1", true },
        { ClipKind::microphoneAudio, TrackKind::microphone, "Microphone", false },
        { ClipKind::systemAudio, TrackKind::systemAudio, "System Audio", false },
        { ClipKind::interactionSound, TrackKind::interactionSounds, QStringLiteral("Clicks (4) · Typing (4)"), false },
        { ClipKind::cameraVideo, TrackKind::camera, "Webcam", false },
    };
    for (int i = 0; i < 6; ++i) {
        const TimelineClip& clip = project.timeline.clips[i];
        EXPECT_EQ(clip.kind, expected[i].kind) << i;
        EXPECT_EQ(clip.track, expected[i].track) << i;
        EXPECT_EQ(clip.label, expected[i].label) << i;
        EXPECT_EQ(clip.isMuted, expected[i].muted) << i;
        EXPECT_EQ(clip.mediaID, project.media[i].id) << i;
        EXPECT_EQ(clip.duration.seconds, 12.0);
        EXPECT_EQ(clip.start.seconds, 0);
    }
    EXPECT_EQ(project.timeline.clips[0].sourceOut->seconds, 12.0);
    EXPECT_FALSE(project.timeline.clips[2].sourceOut);
    EXPECT_NEAR(project.timeline.clips[1].transform.width, 0.48, 1e-9);
    EXPECT_EQ(project.timeline.clips[1].transform.x, 0.74);
    EXPECT_EQ(project.interactions, input.main.interactions);
    EXPECT_TRUE(project.metadata.title.startsWith(QStringLiteral("Recording ")));
    EXPECT_EQ(renders, 1);
}

TEST_F(AssemblyTest, absentFilesLeaveTheirClipsOutAndTheLengthFallsBack)
{
    probe.add(movie(input.main.videoPath, 0, { 1920, 1080 }));
    writeBytes(folder.filePath(QStringLiteral("Media/window2.mov")), 256);
    writeBytes(folder.filePath(QStringLiteral("Media/camera.mov")), 256);
    input.webcamMovie = folder.filePath(QStringLiteral("Media/camera.mov"));
    input.plan.captureSystemAudio = true;
    input.main.interactions.events.append(event(InteractionEventKind::click, 1.0));
    renderWrites = false; // the render fails and leaves no soundtrack
    const VelotrineProject project = assembleRecordingProject(input, services);
    ASSERT_EQ(project.media.size(), 1);
    ASSERT_EQ(project.timeline.clips.size(), 2);
    // The system audio plays from the movie, which carries it.
    EXPECT_EQ(project.timeline.clips[1].kind, ClipKind::systemAudio);
    EXPECT_EQ(project.timeline.clips[1].mediaID, project.media[0].id);
    EXPECT_EQ(project.media[0].duration->seconds, 12.4);
    EXPECT_EQ(renders, 1);

    input.elapsedSeconds = 0.05;
    EXPECT_EQ(assembleRecordingProject(input, services).media[0].duration->seconds, 0.1);
}

TEST_F(AssemblyTest, aSecondSourceWithoutSizeIsProbedAndNormalised)
{
    const QString broll = folder.filePath(QStringLiteral("Media/window2.mov"));
    writeBytes(broll, 4096);
    probe.add(movie(broll, 12, { 1920, 1080 }, QTransform().rotate(90)));
    EXPECT_EQ(assembleRecordingProject(input, services).media[1].width, 1080);
    input.second = CaptureSessionResult {};
    input.second->size = QSize(1, 900);
    test::FakeMediaProbe failing; // knows the screen movie only: the B-roll probe fails
    failing.add(movie(input.main.videoPath, 12.0, { 1920, 1080 }));
    services.probe = &failing;
    const VelotrineProject project = assembleRecordingProject(input, services);
    EXPECT_EQ(project.media[1].width, 2);
    EXPECT_EQ(project.media[1].height, 900);
    EXPECT_EQ(project.timeline.clips[1].label, "B-roll");
}

TEST(RecordingInteractionsFile, keysKeepTheirOrderAndTheFileReadsBackAsTheTrack)
{
    InteractionTrack track;
    track.captureWidth = 1280;
    track.captureHeight = 720;
    track.events.append(event(InteractionEventKind::click, 0.5));
    track.events.append(event(InteractionEventKind::keyActivity, 1.25, QStringLiteral("⌃S")));
    track.cursorSprites.append(CapturedCursor { QStringLiteral("arrow-1"), QByteArray("png"), 0.1, 0.2 });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("interactions.json"));
    writeInteractionsFile(track, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const qsizetype events = data.indexOf("\"events\"");
    const qsizetype width = data.indexOf("\"captureWidth\"");
    const qsizetype height = data.indexOf("\"captureHeight\"");
    const qsizetype sprites = data.indexOf("\"cursorSprites\"");
    EXPECT_TRUE(events >= 0 && events < width && width < height && height < sprites) << data.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << data.toStdString();
    EXPECT_EQ(InteractionTrack::fromJson(JsonReader(document.object())), track);
    EXPECT_THROW(
        writeInteractionsFile(track, folder.filePath(QStringLiteral("missing/interactions.json"))), VelotrineError);
}

} // namespace
} // namespace velotrine
