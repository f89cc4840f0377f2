#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QImage>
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

} // namespace
} // namespace velotrine
