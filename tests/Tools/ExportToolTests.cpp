#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errorText;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELOTRINE_TOOL_PATH), arguments);
    if (!process.waitForFinished(180000)) {
        ADD_FAILURE() << "tool did not finish";
        process.kill();
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

// A package with a 2 s recording of coded frames and one screen clip over it.
QString writePackage(const QTemporaryDir& dir)
{
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    TestPatternOptions options;
    options.durationSeconds = 2;
    options.size = QSize(320, 180);
    writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), options);
    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 320;
    screen.height = 180;
    project.media = { screen };
    project.canvas = CanvasSettings::rawDefault();
    project.canvas.width = 320;
    project.canvas.height = 180;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(2);
    clip.mediaID = screen.id;
    clip.transform.maskShape = LayerTransform::MaskShape::rectangle;
    project.timeline.clips = { clip };
    ProjectPackageStore::writeProjectAtomically(project, QDir(package).filePath(QStringLiteral("project.json")));
    return package;
}

TEST(ExportTool, exportsAMovieAndPrintsItsPhasesAndProgress)
{
    QTemporaryDir dir;
    const QString package = writePackage(dir);
    const QString out = dir.filePath(QStringLiteral("Demo.mov"));
    const ToolRun run = runTool({ QStringLiteral("export"), package, out, QStringLiteral("--size"),
        QStringLiteral("320x180"), QStringLiteral("--range"), QStringLiteral("0.5-1.5") });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    EXPECT_TRUE(run.output.contains(QStringLiteral("phase rendering \"Rendering video\u2026\"")))
        << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("progress 1.0000")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("phase idle")));
    const MediaAsset movie = FFmpegMediaProbe().probe(out);
    ASSERT_TRUE(movie.firstTrack(MediaTrackKind::video));
    EXPECT_NEAR(movie.firstTrack(MediaTrackKind::video)->durationSeconds, 1.0, 0.05);

    const ToolRun bad
        = runTool({ QStringLiteral("export"), package, out, QStringLiteral("--format"), QStringLiteral("tiff") });
    EXPECT_EQ(bad.exitCode, 2);
    const ToolRun missing = runTool({ QStringLiteral("export"), dir.filePath(QStringLiteral("none.zephyrcut")), out });
    EXPECT_EQ(missing.exitCode, 1);
}

TEST(ExportTool, renderFrameDrawsOneFrameThroughTheCompositor)
{
    QTemporaryDir dir;
    const QString package = writePackage(dir);
    const QString out = dir.filePath(QStringLiteral("frame.png"));
    const ToolRun run = runTool({ QStringLiteral("render-frame"), package, QStringLiteral("1.0"), out });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    const QImage frame(out);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(320, 180));
    EXPECT_EQ(testPatternFrameIndex(frame.convertToFormat(QImage::Format_RGB32)), 30);
}

} // namespace
} // namespace velotrine
