// The whole recorder end to end: `velotrine-tool record` under a private Xvfb (and a private
// sound server when there is one), with clicks and typing sent through XTEST.

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/MediaPreviews/ProjectCoverService.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/VideoFrameDecoder.h"
#include "Support/EventLoopWait.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace velotrine {
namespace {

using Clock = std::chrono::steady_clock;

void xdotool(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
}

TEST(RecordTool, recordsClicksAndTypingIntoAProjectThatOpens)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not available");
    test::PulseTestServer sound; // the take records sound when the daemon runs, and goes on without it
    server.fillRoot(0x2050a0);
    QTemporaryDir projects;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));

    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(test::toolPath(),
        { QStringLiteral("record"), QStringLiteral("--seconds"), QStringLiteral("3"), QStringLiteral("--projects"),
            projects.path() });
    ASSERT_TRUE(tool.waitForStarted(10000));
    QByteArray errors;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!errors.contains("recording ") && Clock::now() < deadline && tool.state() == QProcess::Running) {
        tool.waitForReadyRead(50);
        errors += tool.readAllStandardError();
    }
    ASSERT_TRUE(errors.contains("recording ")) << errors.toStdString();
    const auto started = Clock::now();
    // One xdotool run moves, paces both clicks and types: a process start slowed by a busy
    // machine can then neither skew the gap nor push the typing past the end of the take.
    const auto firstClick = Clock::now();
    xdotool(environment,
        { QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("click"),
            QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("sleep"),
            QStringLiteral("0.7"), QStringLiteral("click"), QStringLiteral("--delay"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("key"), QStringLiteral("ctrl+s") });
    ASSERT_TRUE(tool.waitForFinished(480000));
    errors += tool.readAllStandardError();
    ASSERT_EQ(tool.exitCode(), 0) << errors.toStdString();
    const QString package = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(package.startsWith(projects.path())) << package.toStdString();

    QFile file(QDir(package).filePath(QStringLiteral("project.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const VelotrineProject project
        = VelotrineProject::fromJson(JsonReader(QJsonDocument::fromJson(file.readAll()).object()));
    ASSERT_FALSE(project.timeline.clips.isEmpty());
    const TimelineClip& screen = project.timeline.clips.front();
    EXPECT_EQ(screen.kind, ClipKind::screenVideo);
    EXPECT_NEAR(screen.duration.seconds, 3.0, 0.6);
    EXPECT_EQ(project.metadata.captureWidth, 1280);
    QList<double> clicks;
    bool typed = false;
    for (const InteractionEvent& event : project.interactions.events) {
        if (event.kind == InteractionEventKind::click)
            clicks.append(event.time.seconds);
        typed = typed || (event.kind == InteractionEventKind::keyActivity && event.keyLabel == QStringLiteral("⌃S"));
    }
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_TRUE(typed);
    // The recording's clock starts at its first frame, shortly before the tool reports the
    // start; the clicks land where they were sent. xdotool's pause holds them at least 0.7 s
    // apart, and a busy machine can only stretch it: the take must not shrink the gap.
    EXPECT_GE(clicks[1] - clicks[0], 0.7 - 0.05);
    EXPECT_LT(clicks[1] - clicks[0], 2.0);
    const double sentFirst = std::chrono::duration<double>(firstClick - started).count();
    EXPECT_GE(clicks[0], sentFirst - 0.05);
    EXPECT_LE(clicks[0], sentFirst + 1.0);
    // The editor's smart zoom finds something to zoom into.
    QList<TimelineClip> screenClips;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.track == TrackKind::screen)
            screenClips.append(clip);
    EXPECT_GE(SmartZoomEngine().generate(project.interactions, project.smartZoom, screenClips).size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(package).filePath(QStringLiteral("Cache/interactions.json"))));
    EXPECT_TRUE(QFile::exists(QDir(package).filePath(QStringLiteral("Media/screen.mov"))));
    // The take ends with its cover: the blue screen is a picture worth showing.
    EXPECT_FALSE(ProjectCoverService::loadThumbnail(package).isNull());
    if (sound.isRunning()) {
        bool systemAudio = false;
        for (const MediaReference& media : project.media)
            systemAudio = systemAudio || media.relativePath == u"Audio/system.m4a";
        EXPECT_TRUE(systemAudio);
    }
}

// Seconds of pictures, and of sound, that a file holds as it stands on disk (0 when it cannot
// be read yet): decoded, since a file that was never finished has no length in its header.
double recordedPictureSeconds(const QString& path)
{
    try {
        VideoFrameDecoder decoder(path, -1, 1);
        decoder.setMaximumSize(QSize(64, 64));
        double last = 0;
        while (const auto frame = decoder.nextFrame())
            last = frame->seconds;
        return last;
    } catch (const VelotrineError&) {
        return 0;
    }
}

double recordedSoundSeconds(const QString& path)
{
    try {
        AudioFileReader reader(path, AudioReaderChannels::mono);
        std::vector<float> chunk(48000);
        while (reader.read(chunk.data(), qsizetype(chunk.size())) > 0) { }
        return reader.positionSeconds();
    } catch (const VelotrineError&) {
        return 0;
    }
}

// A take whose program is killed keeps its picture and both sounds up to its last fragment,
// and opening the package lays the recovered sound on its tracks as a finished take does.
TEST(RecordTool, aKilledTakeKeepsItsPictureAndItsSound)
{
    test::XvfbServer server(QSize(640, 360));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    test::PulseTestServer sound;
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    server.fillRoot(0x2050a0);
    QTemporaryDir projects;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));

    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(test::toolPath(),
        { QStringLiteral("record"), QStringLiteral("--seconds"), QStringLiteral("600"), QStringLiteral("--projects"),
            projects.path() });
    ASSERT_TRUE(tool.waitForStarted(10000));
    QByteArray errors;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            errors += tool.readAllStandardError();
            return errors.contains('\n') && errors.contains("recording ");
        },
        120000))
        << errors.toStdString();
    const qsizetype from = errors.indexOf("recording ") + qsizetype(qstrlen("recording "));
    const QString package = QString::fromUtf8(errors.mid(from, errors.indexOf('\n', from) - from)).trimmed();
    const QString screen = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    const QString system = QDir(package).filePath(QStringLiteral("Audio/system.m4a"));
    const QString microphone = QDir(package).filePath(QStringLiteral("Audio/microphone.m4a"));
    // Killed once every file holds two seconds, as the files themselves tell.
    constexpr double kKept = 2.0;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return recordedPictureSeconds(screen) >= kKept && recordedSoundSeconds(system) >= kKept
                && recordedSoundSeconds(microphone) >= kKept;
        },
        240000))
        << "picture " << recordedPictureSeconds(screen) << " s, system " << recordedSoundSeconds(system)
        << " s, microphone " << recordedSoundSeconds(microphone) << " s";
    tool.kill();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_GE(recordedPictureSeconds(screen), kKept);
    EXPECT_GE(recordedSoundSeconds(system), kKept);
    EXPECT_GE(recordedSoundSeconds(microphone), kKept);

    // Opened as the application opens it: the start's project.json has no clip yet.
    const QString loaded = projects.filePath(QStringLiteral("loaded.json"));
    QProcess load;
    load.start(test::toolPath(), { QStringLiteral("project-load"), package, loaded });
    ASSERT_TRUE(load.waitForFinished(480000));
    ASSERT_EQ(load.exitCode(), 0) << load.readAllStandardError().toStdString();
    QFile file(loaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const VelotrineProject project
        = VelotrineProject::fromJson(JsonReader(QJsonDocument::fromJson(file.readAll()).object()));
    std::map<TrackKind, QString> laid;
    for (const TimelineClip& clip : project.timeline.clips) {
        for (const MediaReference& media : project.media)
            if (media.id == clip.mediaID)
                laid[clip.track] = media.relativePath;
    }
    EXPECT_EQ(laid[TrackKind::screen], QStringLiteral("Media/screen.mov"));
    EXPECT_EQ(laid[TrackKind::systemAudio], QStringLiteral("Audio/system.m4a"));
    EXPECT_EQ(laid[TrackKind::microphone], QStringLiteral("Audio/microphone.m4a"));
}

TEST(RecordTool, refusesBadArguments)
{
    for (const QStringList& arguments : { QStringList { "record" }, QStringList { "record", "--seconds", "0" },
             QStringList { "record", "--seconds", "2", "--region", "1,2,3" },
             QStringList { "record", "--seconds", "2", "--region", "nan,0,100,100" } }) {
        QProcess tool;
        tool.start(test::toolPath(), arguments);
        ASSERT_TRUE(tool.waitForFinished(480000));
        EXPECT_EQ(tool.exitCode(), 2) << arguments.join(' ').toStdString();
    }
}

} // namespace
} // namespace velotrine
