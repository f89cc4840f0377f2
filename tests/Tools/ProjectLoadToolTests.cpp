#include "Core/Models/VelotrineProject.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::ToolRun;

ToolRun runLoad(const QStringList& arguments)
{
    return test::runTool(QStringList { QStringLiteral("project-load") } + arguments);
}

TEST(ProjectLoadTool, importsAnOlderPackageWithoutWritingIt)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Old.zephyrcut"));
    const QByteArray older = R"({"name": "Old demo", "timeline": {"tracks": [{"clips": [{"duration": 2}]}]}})";
    test::writeFileBytes(package + QStringLiteral("/project.json"), older);
    const QString out = dir.filePath(QStringLiteral("loaded.json"));

    const ToolRun run = runLoad({ package, out });
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("title: Old demo\nschema: 2\nclips: 1\nmedia: 0\n"));
    EXPECT_EQ(VelotrineProject::fromDocumentData(test::readFileBytes(out)).metadata.title, QStringLiteral("Old demo"));
    EXPECT_EQ(test::readFileBytes(package + QStringLiteral("/project.json")), older);
}

TEST(ProjectLoadTool, reportsWhyAPackageCannotOpen)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Bad.zephyrcut"));
    test::writeFileBytes(package + QStringLiteral("/project.json"), "[]");
    const ToolRun run = runLoad({ package });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorText.endsWith(QStringLiteral("Project could not be opened: Unrecognized project format.\n")))
        << run.errorText.toStdString();
    EXPECT_EQ(runLoad({}).exitCode, 2);
}

} // namespace
} // namespace velotrine
