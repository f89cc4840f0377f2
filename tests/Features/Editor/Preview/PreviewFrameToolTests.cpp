#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/PlaybackFixturePackage.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::runTool;
using test::ToolRun;

TEST(PreviewFrameTool, showsThePlayersFrameAtTheTimeInThePlate)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Play.zephyrcut"));
    const VelotrineProject project = test::writePlaybackFixturePackage(package);
    const QString out = dir.filePath(QStringLiteral("stage.png"));
    const ToolRun run = runTool({ "preview-frame", package, "2.0", out, "--size", "1000x700" });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorText);
    EXPECT_TRUE(run.output.contains(QStringLiteral("wrote "))) << qPrintable(run.output);
    const QImage shot(out);
    ASSERT_EQ(shot.size(), QSize(1000, 700));
    if (const QString shots = qEnvironmentVariable("VELOTRINE_SHOTS"); !shots.isEmpty())
        shot.save(QDir(shots).filePath(QStringLiteral("preview-frame-tool.png")));
    const PreviewStageGeometry geometry
        = PreviewStageGeometry::make(QSizeF(1000, 700), project.canvas, QSizeF(640, 360), false, false);
    const QImage plate = shot.copy(geometry.fitted.toAlignedRect().adjusted(2, 2, -2, -2))
                             .scaled(QSize(640, 360), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(testPatternFrameIndex(plate), 60) << "frame 60 of the 30 fps recording at 2 s";
}

TEST(PreviewFrameTool, refusesBadArgumentsWithItsUsage)
{
    QTemporaryDir dir;
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        { { "preview-frame", dir.path() }, "usage: velotrine-tool preview-frame PACKAGE TIME OUT.png [--size WxH]" },
        { { "preview-frame", dir.path(), "-2", dir.filePath("f.png") }, "not a time: -2" },
        { { "preview-frame", dir.path(), "1", dir.filePath("f.png"), "--size", "0x5" }, "bad size: 0x5" },
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errorText.contains(QString::fromUtf8(c.message))) << qPrintable(run.errorText);
    }
    const ToolRun missing = runTool({ "preview-frame", dir.filePath("none.zephyrcut"), "1", dir.filePath("f.png") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("f.png")));
}

} // namespace
} // namespace velotrine
