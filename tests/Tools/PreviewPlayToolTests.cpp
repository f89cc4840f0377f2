#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

// A 3 s recording of coded frames with its system audio, a 440 Hz tone, beside it.
QString writePackage(const QTemporaryDir& dir)
{
    const QString package = dir.filePath(QStringLiteral("Play.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    TestPatternOptions video;
    video.durationSeconds = 3;
    video.size = QSize(640, 360);
    writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), video);
    TestPatternOptions sound;
    sound.durationSeconds = 3;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::aac;
    writeTestPattern(QDir(package).filePath(QStringLiteral("Audio/system.m4a")), sound);

    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 640;
    screen.height = 360;
    project.media = { screen };
    project.canvas = CanvasSettings::rawDefault();
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(3);
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    project.interactionSounds.clicksEnabled = false;
    project.interactionSounds.typingEnabled = false;
    ProjectPackageStore::writeProjectAtomically(project, QDir(package).filePath(QStringLiteral("project.json")));
    return package;
}

TEST(PreviewPlayTool, keepsThePlayerOnTheHostClockWhilePlaying)
{
    test::PulseTestServer server(test::PulseTestServer::Options { true, false, 0.0 });
    if (!server.isRunning())
        GTEST_SKIP() << "PulseAudio is not available";
    QTemporaryDir dir;
    const QString package = writePackage(dir);
    QProcess process;
    process.start(QStringLiteral(VELOTRINE_TOOL_PATH),
        { QStringLiteral("preview-play"), package, QStringLiteral("--from"), QStringLiteral("0.5"),
            QStringLiteral("--for"), QStringLiteral("2") });
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_EQ(process.exitCode(), 0) << qPrintable(QString::fromUtf8(process.readAllStandardError()));
    EXPECT_TRUE(output.contains(QStringLiteral("with sound"))) << qPrintable(output);

    const QRegularExpression report(
        QStringLiteral("^host (\\S+) player (\\S+) difference (\\S+)$"), QRegularExpression::MultilineOption);
    int reports = 0;
    for (auto match = report.globalMatch(output); match.hasNext();) {
        const auto line = match.next();
        const double host = line.captured(1).toDouble();
        if (host <= 0.3)
            continue;
        ++reports;
        EXPECT_LT(std::abs(line.captured(3).toDouble()), 0.045) << qPrintable(line.captured(0));
    }
    EXPECT_GE(reports, 6) << qPrintable(output);
    const QRegularExpression frames(
        QStringLiteral("^frames presented (\\d+) dropped (\\d+)$"), QRegularExpression::MultilineOption);
    const auto counts = frames.match(output);
    ASSERT_TRUE(counts.hasMatch()) << qPrintable(output);
    EXPECT_GE(counts.captured(1).toInt(), 50) << "two seconds at 30 fps";
}

TEST(PreviewPlayTool, failsClearlyWithoutAProject)
{
    QTemporaryDir dir;
    QProcess process;
    process.start(QStringLiteral(VELOTRINE_TOOL_PATH), { QStringLiteral("preview-play"), dir.path() });
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("preview-play: ")));
}

} // namespace
} // namespace velotrine
