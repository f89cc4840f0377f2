#include "Core/Persistence/LegacyProjectImporter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"

#include "Core/Utilities/SystemError.h"
#include "PersistenceTestSupport.h"
#include "Support/EventLoopWait.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {
namespace {

using namespace test;

class ProjectLoadingTest : public ::testing::Test {
protected:
    ProjectLoadingTest()
        : m_store(ProjectPackageStore::Services { {}, { {}, [this](VelotrineProject&, const QString& package) {
                                                           m_repairedPackages.append(package);
                                                           return false;
                                                       } } })
    {
    }

    QString packageWith(const QByteArray& document)
    {
        const QString package = m_folder.filePath(QStringLiteral("P%1.zephyrcut").arg(++m_count));
        writeBytes(QDir(package).filePath(QStringLiteral("project.json")), document);
        return package;
    }

    std::optional<VelotrineError> loadFailure(const QByteArray& document)
    {
        return awaitVelotrineError(m_store.load(packageWith(document)));
    }

    QTemporaryDir m_folder;
    int m_count = 0;
    QStringList m_repairedPackages;
    ProjectPackageStore m_store;
};

TEST_F(ProjectLoadingTest, savedProjectLoadsBackWithWholeSecondDates)
{
    VelotrineProject project = sampleProject();
    project.metadata.modifiedAt = project.metadata.modifiedAt.addMSecs(789);
    const QString package
        = awaitResult(m_store.createPackage(m_folder.filePath(QStringLiteral("R.zephyrcut")), project));
    EXPECT_EQ(awaitResult(m_store.load(package)), withWholeSecondDates(project));
    EXPECT_EQ(m_repairedPackages, QStringList { package });
}

TEST_F(ProjectLoadingTest, olderSchemaIsMigratedInMemoryOnly)
{
    VelotrineProject project = sampleProject();
    project.schemaVersion = 1;
    TimelineClip group;
    group.id = makeUuid();
    group.kind = ClipKind::group;
    group.track = TrackKind::overlays;
    project.timeline.clips.append(group);
    const QByteArray document = project.toDocumentData();
    const QString package = packageWith(document);

    const VelotrineProject loaded = awaitResult(m_store.load(package));
    EXPECT_EQ(loaded.schemaVersion, 2);
    EXPECT_TRUE(loaded.timeline.clips[0].clipsToBounds);
    EXPECT_FALSE(loaded.timeline.clips[1].clipsToBounds);
    EXPECT_EQ(readBytes(QDir(package).filePath(QStringLiteral("project.json"))), document);
}

TEST_F(ProjectLoadingTest, documentsThatCannotOpenSayWhy)
{
    VelotrineProject newer = sampleProject();
    newer.schemaVersion = 3;
    const struct {
        QByteArray document;
        QString message;
    } cases[] = {
        // A newer schema is refused by the migrator; the importer would say "Unrecognized".
        { newer.toDocumentData(), QStringLiteral("This project requires a newer Zephyrcut (schema 3).") },
        // Valid JSON whose root is an array is no project, not broken JSON.
        { "[1, 2]", QStringLiteral("Unrecognized project format.") },
        { "[]", QStringLiteral("Unrecognized project format.") },
        { "{\"metadata\": 5, \"name\": \"Old\"}", QStringLiteral("Unrecognized project format.") },
        { "{\"metadata\": {\"title\": \"No dates\"}}", QStringLiteral("Unrecognized project format.") },
        { "{\"canvas\": {\"width\": \"wide\"}}", QStringLiteral("Unrecognized project format.") },
    };
    for (const auto& row : cases) {
        const auto error = loadFailure(row.document);
        ASSERT_TRUE(error) << row.document.toStdString();
        EXPECT_EQ(error->kind(), VelotrineError::Kind::projectCorrupt);
        EXPECT_EQ(error->errorDescription(), QStringLiteral("Project could not be opened: ") + row.message)
            << row.document.toStdString();
    }
    EXPECT_TRUE(m_repairedPackages.isEmpty());
}

TEST_F(ProjectLoadingTest, bytesThatAreNotJsonBecomeProjectCorrupt)
{
    for (const QByteArray& document : { QByteArray("{\"name\": "), QByteArray("not json"), QByteArray("") }) {
        const auto error = loadFailure(document);
        ASSERT_TRUE(error) << document.toStdString();
        EXPECT_EQ(error->kind(), VelotrineError::Kind::projectCorrupt);
        EXPECT_TRUE(error->payload().contains(QStringLiteral("not valid JSON"))) << errorText(error).toStdString();
    }
}

TEST_F(ProjectLoadingTest, missingProjectFileFailsWithTheReadError)
{
    const QString package = m_folder.filePath(QStringLiteral("Empty.zephyrcut"));
    QDir().mkpath(package);
    try {
        awaitResult(m_store.load(package));
        FAIL() << "loaded a package without project.json";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.domain(), QStringLiteral("POSIX"));
        EXPECT_EQ(error.code(), ENOENT);
    }
}

// project.json is read only as a regular file of the package within the size bound: a FIFO
// would block the worker, a link to a device or a huge file would fill the memory.
TEST_F(ProjectLoadingTest, aProjectFileThatIsNotAPlainFileOfThePackageFailsAtOnce)
{
    const QString outsideFile = m_folder.filePath(QStringLiteral("outside.json"));
    writeBytes(outsideFile, sampleProject().toDocumentData());
    const auto packageMaking = [&](const std::function<void(const QByteArray& projectFile)>& make) {
        const QString package = m_folder.filePath(QStringLiteral("B%1.zephyrcut").arg(++m_count));
        QDir().mkpath(package);
        make(QFile::encodeName(QDir(package).filePath(QStringLiteral("project.json"))));
        return package;
    };
    const struct {
        const char* name;
        std::function<void(const QByteArray&)> make;
        const char* reason;
    } cases[] = {
        { "FIFO", [](const QByteArray& file) { ASSERT_EQ(::mkfifo(file.constData(), 0600), 0); },
            "it is not a regular file" },
        { "link to /dev/zero", [](const QByteArray& file) { ASSERT_EQ(::symlink("/dev/zero", file.constData()), 0); },
            "it links to a file outside the project package" },
        { "link to a project outside",
            [&](const QByteArray& file) {
                ASSERT_EQ(::symlink(QFile::encodeName(outsideFile).constData(), file.constData()), 0);
            },
            "it links to a file outside the project package" },
        { "over the bound",
            [](const QByteArray& file) {
                writeSizedFile(QFile::decodeName(file), ProjectPackageStore::maxProjectFileBytes + 1);
            },
            "it is larger than 1024 MiB" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString package = packageMaking(row.make);
        QFuture<VelotrineProject> loading = m_store.load(package);
        // A read that followed the link or the FIFO would never end.
        ASSERT_TRUE(test::waitUntil([&] { return loading.isFinished(); }, 30000));
        try {
            awaitResult(loading);
            ADD_FAILURE() << "loaded";
        } catch (const SystemError& error) {
            EXPECT_EQ(error.description(),
                QStringLiteral("Could not read “%1”: %2.")
                    .arg(QDir(package).filePath(QStringLiteral("project.json")), QLatin1String(row.reason)));
        }
    }

    // A link to another file of the package opens.
    const QString linked = packageMaking([&](const QByteArray& file) {
        writeBytes(QFileInfo(QFile::decodeName(file)).path() + QStringLiteral("/Cache/saved.json"),
            sampleProject(QStringLiteral("Linked")).toDocumentData());
        ASSERT_EQ(::symlink("Cache/saved.json", file.constData()), 0);
    });
    EXPECT_EQ(awaitResult(m_store.load(linked)).metadata.title, QStringLiteral("Linked"));
}

TEST_F(ProjectLoadingTest, aDocumentNestedTooDeeplyFailsAtOnce)
{
    QByteArray deep(100000, '[');
    deep.prepend("{\"name\": ");
    QFuture<VelotrineProject> loading = m_store.load(packageWith(deep));
    ASSERT_TRUE(test::waitUntil([&] { return loading.isFinished(); }, 30000));
    const std::optional<VelotrineError> error = awaitVelotrineError(loading);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), VelotrineError::Kind::projectCorrupt);
    EXPECT_EQ(
        error->errorDescription(), QStringLiteral("Project could not be opened: Project file is not valid JSON."));
}

TEST_F(ProjectLoadingTest, olderDocumentIsImportedNotOpenedAsUntitled)
{
    // The current reader takes every key as optional, so this root would read as an empty
    // "Untitled" project and the next save would destroy the older document.
    const QString package
        = packageWith("{\"name\": \"Launch video\", \"output\": {\"width\": 2560, \"height\": 1440}}");
    const VelotrineProject loaded = awaitResult(m_store.load(package));
    EXPECT_EQ(loaded.metadata.title, QStringLiteral("Launch video"));
    EXPECT_EQ(loaded.metadata.captureWidth, 2560);
    EXPECT_EQ(loaded.canvas.width, 2560);
    EXPECT_EQ(loaded.schemaVersion, 2);
    EXPECT_EQ(m_repairedPackages, QStringList { package });
}

TEST_F(ProjectLoadingTest, emptyObjectIsStillACurrentDocument)
{
    const VelotrineProject loaded = awaitResult(m_store.load(packageWith("{}")));
    EXPECT_EQ(loaded.metadata.title, QStringLiteral("Untitled"));
    EXPECT_EQ(loaded.schemaVersion, 2);
}

TEST(LegacyProjectImporter, rootWithMetadataIsRefusedWhateverElseItHolds)
{
    const QByteArray document = sampleProject().toDocumentData();
    QJsonObject root = QJsonDocument::fromJson(document).object();
    root.insert(QStringLiteral("name"), QStringLiteral("Old"));
    try {
        (void)LegacyProjectImporter::importProject(root, QString(), {});
        FAIL() << "a current document was imported";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), QStringLiteral("Unrecognized project format."));
    }
    EXPECT_THROW((void)LegacyProjectImporter::importProject(QByteArray("12"), QString(), {}), std::exception);
}

} // namespace
} // namespace velotrine
