#include "Core/Models/VelotrineProject.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct LoadRun {
    int exitCode = -1;
    QString output;
    QString errorText;
};

LoadRun runLoad(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELOTRINE_TOOL_PATH), QStringList { QStringLiteral("project-load") } + arguments);
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "tool did not finish";
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

TEST(ProjectLoadTool, importsAnOlderPackageWithoutWritingIt)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Old.zephyrcut"));
    const QByteArray older = R"({"name": "Old demo", "timeline": {"tracks": [{"clips": [{"duration": 2}]}]}})";
    test::writeFileBytes(package + QStringLiteral("/project.json"), older);
    const QString out = dir.filePath(QStringLiteral("loaded.json"));

    const LoadRun run = runLoad({ package, out });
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
    const LoadRun run = runLoad({ package });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.errorText.endsWith(QStringLiteral("Project could not be opened: Project file is not valid JSON.\n")))
        << run.errorText.toStdString();
    EXPECT_EQ(runLoad({}).exitCode, 2);
}

} // namespace
} // namespace velotrine
