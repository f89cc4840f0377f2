#include "Core/Models/VelotrineProject.h"
#include "Support/DocumentFixtures.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"
#include "Support/ToolRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::runTool;
using test::ToolRun;

TEST(ProjectRoundtripTool, rewritesADocumentAsTheWriterWritesIt)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("out.json"));
    // Compact, unsorted, with a lower-case id, an offset date, an unknown key and nulls.
    test::writeFileBytes(in, R"({"webcam":{"corner":"topLeft"},"id":"5b0e3c61-2f7a-4c2b-9c34-7d0a1e2b3c4d","unknown":1,
        "metadata":{"title":"Demo","createdAt":"2026-01-31T10:05:00+01:00","modifiedAt":"2026-01-31T09:05:00Z",
        "captureWidth":1441,"captureHeight":901},"transcriptRelativePath":null})");
    const ToolRun run = runTool({ QStringLiteral("project-roundtrip"), in, out });
    ASSERT_EQ(run.exitCode, 0) << run.errorText.toStdString();

    const QByteArray written = test::readFileBytes(out);
    const VelotrineProject project = VelotrineProject::fromDocumentData(written);
    EXPECT_EQ(written, project.toDocumentData());
    EXPECT_TRUE(written.contains(R"("id": "5B0E3C61-2F7A-4C2B-9C34-7D0A1E2B3C4D")"));
    EXPECT_TRUE(written.contains(R"("createdAt": "2026-01-31T09:05:00Z")"));
    EXPECT_FALSE(written.contains("unknown"));
    EXPECT_FALSE(written.contains("null"));
    EXPECT_EQ(project.webcam.corner, WebcamLayout::Corner::topLeft);
    EXPECT_EQ(project.metadata.captureWidth, 1441);
}

TEST(ProjectRoundtripTool, readFailurePrintsTheErrorExitsOneAndWritesNothing)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.json"));
    const QString out = dir.filePath(QStringLiteral("out.json"));
    test::writeFileBytes(in, R"({"media": {}})");
    ToolRun run = runTool({ QStringLiteral("project-roundtrip"), in, out });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorText.contains(QStringLiteral("media"))) << run.errorText.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    test::writeFileBytes(in, "{\"media\": [");
    EXPECT_EQ(runTool({ QStringLiteral("project-roundtrip"), in, out }).exitCode, 1);
    EXPECT_EQ(
        runTool({ QStringLiteral("project-roundtrip"), dir.filePath(QStringLiteral("missing.json")), out }).exitCode,
        1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(runTool({ QStringLiteral("project-roundtrip"), in }).exitCode, 2);
}

TEST(ProjectRoundtripTool, aFullTmpfsFailsWithNotEnoughDiskSpaceAndKeepsTheOldFileByteForByte)
{
    test::SmallTmpfs disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        VELOTRINE_SKIP_WITHOUT("mounting a small tmpfs needs root");
    const QString in = disk.filePath(QStringLiteral("in.json"));
    const QString out = disk.filePath(QStringLiteral("out.json"));
    const QByteArray document = test::largeFixtureProject(20, 60).toDocumentData();
    ASSERT_GT(document.size(), 8 * 1024);
    test::writeFileBytes(in, document);
    const QByteArray old = "{\"previous\": true}";
    test::writeFileBytes(out, old);
    for (const qint64 freeBytes : { 0, 4 * 1024, 8 * 1024 }) {
        SCOPED_TRACE(freeBytes);
        disk.fillLeaving(freeBytes);
        const ToolRun run = runTool({ QStringLiteral("project-roundtrip"), in, out });
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errorText.contains(QStringLiteral("Not enough disk space"))) << run.errorText.toStdString();
        EXPECT_EQ(test::readFileBytes(out), old);
        disk.freeSpace();
    }
    const QStringList left = QDir(disk.filePath({})).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, (QStringList { QStringLiteral("in.json"), QStringLiteral("out.json") }));
    const ToolRun run = runTool({ QStringLiteral("project-roundtrip"), in, out });
    EXPECT_EQ(run.exitCode, 0) << run.errorText.toStdString();
    EXPECT_EQ(test::readFileBytes(out), document);
}

} // namespace
} // namespace velotrine
