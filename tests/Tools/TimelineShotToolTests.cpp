#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A package of one screen clip from 0 to 3 s.
QString timelineShotPackage(const QTemporaryDir& dir)
{
    const QString package = dir.filePath(QStringLiteral("Shot.zephyrcut"));
    VelotrineProject project = VelotrineProject::newUntitled(1280, 720);
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.duration = MediaTime(3);
    clip.label = QStringLiteral("Take");
    project.timeline.clips = { clip };
    QDir().mkpath(package);
    ProjectPackageStore::writeProjectAtomically(project, package + QStringLiteral("/project.json"));
    return package;
}

TEST(TimelineShotTool, drawsEachNamedStateAndRefusesAnUnknownOne)
{
    QTemporaryDir dir;
    const QString package = timelineShotPackage(dir);
    QList<QImage> shots;
    for (const char* state : { "idle", "selected", "stub", "abutting", "ghost", "marquee", "drop", "zoom lane",
             "zoom move", "zoom edge drag", "zoom menu", "zoom lane menu", "crowded key chips", "recording ghost",
             "sidebar without clip", "sidebar without keys", "sidebar with keys" }) {
        const QString out = dir.filePath(QString::fromLatin1(state) + QStringLiteral(".png"));
        const test::ToolRun run = test::runTool({ QStringLiteral("timeline-shot"), package, out,
            QStringLiteral("--pps"), QStringLiteral("100"), QStringLiteral("--state"), QString::fromLatin1(state) });
        ASSERT_EQ(run.exitCode, 0) << state << ": " << run.errorText.toStdString();
        shots.append(QImage(out));
        ASSERT_FALSE(shots.last().isNull()) << state;
    }
    for (int i = 1; i < shots.size(); ++i)
        EXPECT_NE(shots[i], shots[0]) << "state " << i << " draws something of its own";

    const test::ToolRun bad = test::runTool({ QStringLiteral("timeline-shot"), package,
        dir.filePath(QStringLiteral("x.png")), QStringLiteral("--state"), QStringLiteral("dragging") });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.errorText.contains(QStringLiteral("unknown state: dragging"))) << bad.errorText.toStdString();
}

TEST(EditorShotTool, writesTheApplicationsEditorWindowAndRefusesWhatItCannotOpen)
{
    QTemporaryDir dir;
    const QString package = timelineShotPackage(dir);
    const QString out = dir.filePath(QStringLiteral("editor.png"));
    const test::ToolRun run = test::runTool(
        { QStringLiteral("editor-shot"), package, out, QStringLiteral("--size"), QStringLiteral("1280x800") });
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    const QImage shot(out);
    ASSERT_EQ(shot.size(), QSize(1280, 800));
    // The whole window draws: its menu bar, panels and timeline, not one flat colour.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 8)
        for (int x = 0; x < shot.width(); x += 8)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

    EXPECT_EQ(
        test::runTool({ QStringLiteral("editor-shot"), dir.filePath(QStringLiteral("None.zephyrcut")), out }).exitCode,
        1);
    EXPECT_EQ(test::runTool({ QStringLiteral("editor-shot"), package, out, QStringLiteral("--at") }).exitCode, 2);
}

} // namespace
} // namespace velotrine
