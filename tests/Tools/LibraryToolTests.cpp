#include "Core/Models/VelotrineProject.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

void writeProject(const QString& package, const QString& title, qint64 modifiedSeconds, int schemaVersion = 2)
{
    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.metadata.title = title;
    project.metadata.modifiedAt = QDateTime::fromSecsSinceEpoch(modifiedSeconds, Qt::UTC);
    QJsonObject json = project.toJson();
    json[QStringLiteral("schemaVersion")] = schemaVersion;
    test::writeFileBytes(package + QStringLiteral("/project.json"), QJsonDocument(json).toJson());
}

TEST(LibraryTool, printsTheRowsNewestFirst_andWhyPackagesFailed)
{
    QTemporaryDir dir;
    writeProject(dir.filePath(QStringLiteral("A.zephyrcut")), QStringLiteral("A"), 1800000000);
    writeProject(dir.filePath(QStringLiteral("B.velotrine")), QStringLiteral("B"), 1700000000);
    writeProject(dir.filePath(QStringLiteral("C.ZEPHYRCUT")), QStringLiteral("C"), 1750000000);
    writeProject(dir.filePath(QStringLiteral("._A.zephyrcut")), QStringLiteral("fork"), 1);
    writeProject(dir.filePath(QStringLiteral(".hidden.zephyrcut")), QStringLiteral("hidden"), 1);
    writeProject(dir.filePath(QStringLiteral("Newer.zephyrcut")), QStringLiteral("Newer"), 1, 3);
    test::writeFileBytes(dir.filePath(QStringLiteral("Broken.zephyrcut/project.json")), "{ not json");
    test::writeFileBytes(dir.filePath(QStringLiteral("notes.txt")), "notes");

    QProcess process;
    process.start(test::toolPath(), { QStringLiteral("library"), QStringLiteral("--projects"), dir.path() });
    ASSERT_TRUE(process.waitForFinished(480000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    const QString aBytes = QString::number(QFileInfo(dir.filePath(QStringLiteral("A.zephyrcut/project.json"))).size());
    const QStringList first = lines[0].split(u'\t');
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first.mid(0, 3), (QStringList { "A", "2027-01-15T08:00:00Z", aBytes }));
    EXPECT_EQ(first[4], QStringLiteral("no cover"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("C\t2025-06-15T")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("B\t2023-11-14T")));
    const QStringList failures = lines.mid(3);
    EXPECT_TRUE(failures.contains(QStringLiteral(
        "failed: Newer.zephyrcut: Project could not be opened: This project requires a newer Zephyrcut (schema 3).")));
    EXPECT_TRUE(failures.contains(
        QStringLiteral("failed: Broken.zephyrcut: Project could not be opened: Project file is not valid JSON.")));
}

TEST(LibraryTool, failsOnAFolderItCannotList_andOnBadUsage)
{
    QProcess process;
    process.start(test::toolPath(),
        { QStringLiteral("library"), QStringLiteral("--projects"), QStringLiteral("/nonexistent/projects") });
    ASSERT_TRUE(process.waitForFinished(480000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("Could not list"));
    process.start(test::toolPath(), { QStringLiteral("library"), QStringLiteral("extra") });
    ASSERT_TRUE(process.waitForFinished(480000));
    EXPECT_EQ(process.exitCode(), 2);
}

TEST(LibraryTool, libraryShotsRenderEveryPageAndTheSheetInBothPalettes)
{
    QTemporaryDir dir;
    QProcess process;
    process.start(test::toolPath(), { QStringLiteral("library-shots"), dir.path() });
    ASSERT_TRUE(process.waitForFinished(480000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    for (const char* palette : { "light", "dark" }) {
        for (const char* page : { "projects", "mixed", "assets", "screenshots", "unreadable", "empty" }) {
            const QImage image(dir.filePath(QStringLiteral("library-%1-%2.png").arg(page, palette)));
            EXPECT_EQ(image.size(), QSize(1480, 920)) << page << " " << palette;
        }
        EXPECT_EQ(QImage(dir.filePath(QStringLiteral("new-project-%1.png").arg(palette))).width(), 420) << palette;
    }
    // The detail column is on the palette's surface: light and dark differ there.
    const QImage light(dir.filePath(QStringLiteral("library-empty-light.png")));
    const QImage dark(dir.filePath(QStringLiteral("library-empty-dark.png")));
    EXPECT_GT(qGray(light.pixel(1400, 900)), qGray(dark.pixel(1400, 900)) + 100);

    process.start(test::toolPath(), { QStringLiteral("library-shots") });
    ASSERT_TRUE(process.waitForFinished(480000));
    EXPECT_EQ(process.exitCode(), 2);
}

} // namespace
} // namespace velotrine
