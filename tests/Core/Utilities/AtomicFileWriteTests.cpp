#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Export/ChapterExport.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/DocumentFixtures.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RenameIntoPlace, replacesTheDestinationOrLeavesBothFilesAsTheyWere)
{
    QTemporaryDir dir;
    const QString destination = dir.filePath("movie.mp4");
    const QString finished = dir.filePath(".movie.tmp.mp4");
    test::writeFileBytes(destination, "previous");
    test::writeFileBytes(finished, "complete");
    EXPECT_FALSE(renameIntoPlace(finished, destination));
    EXPECT_EQ(contents(destination), "complete");
    EXPECT_FALSE(QFile::exists(finished));

    // A source that is not there: an error, and the destination untouched.
    EXPECT_TRUE(renameIntoPlace(dir.filePath("missing.mp4"), destination));
    EXPECT_EQ(contents(destination), "complete");

    // A destination folder that is not there: an error, and the finished file kept.
    test::writeFileBytes(finished, "again");
    EXPECT_TRUE(renameIntoPlace(finished, dir.filePath("no-folder/movie.mp4")));
    EXPECT_EQ(contents(finished), "again");
}

// Chapters whose two files are each larger than the largest free space below.
QList<TimelineMarker> manyChapters()
{
    QList<TimelineMarker> markers;
    for (int index = 0; index < 200; ++index) {
        TimelineMarker marker;
        marker.time = MediaTime(index * 2.0);
        marker.label = QStringLiteral("Chapter %1 of a long recorded walk-through").arg(index);
        markers.append(marker);
    }
    return markers;
}

// Each writer the program's documents go through, given the folder it writes into; it returns
// the files it writes.
struct DocumentWriterCase {
    const char* name;
    std::function<QStringList(const QString& folder)> write;
};

const DocumentWriterCase kDocumentWriters[] = {
    { "project.json",
        [](const QString& folder) {
            ProjectPackageStore::writeProjectAtomically(test::largeFixtureProject(20, 60), folder);
            return QStringList { QDir(folder).filePath(QStringLiteral("project.json")) };
        } },
    { "chapters",
        [](const QString& folder) {
            return ChapterExport::writeSidecars(manyChapters(), 500.0, QDir(folder).filePath(QStringLiteral("m.mp4")));
        } },
};

TEST(AtomicFileWrite, aFullDiskFailsAsDiskFullAndKeepsTheOldFileAtEachFreeSpace)
{
    for (const DocumentWriterCase& writer : kDocumentWriters) {
        QTemporaryDir dir;
        const QStringList files = writer.write(dir.path());
        QList<QByteArray> previous;
        for (const QString& file : files) {
            previous.append(test::readFileBytes(file));
            ASSERT_GT(previous.last().size(), 8 * 1024) << file.toStdString();
            test::writeFileBytes(file, "previous " + file.toUtf8()); // what a full disk must leave
        }
        for (const qint64 freeBytes : { 0, 4 * 1024, 8 * 1024 }) {
            SCOPED_TRACE(std::string(writer.name) + " with bytes free: " + std::to_string(freeBytes));
            const test::ScopedDiskFreeBytes disk(freeBytes);
            try {
                writer.write(dir.path());
                ADD_FAILURE() << "a write on a full disk succeeded";
            } catch (const VelotrineError& error) {
                EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull);
                EXPECT_TRUE(error.errorDescription().startsWith(QStringLiteral("Not enough disk space")));
            }
            for (const QString& file : files)
                EXPECT_EQ(test::readFileBytes(file), "previous " + file.toUtf8());
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), files.size())
                << "a temporary file was left";
        }
        // With room again the same write lands whole.
        writer.write(dir.path());
        for (qsizetype index = 0; index < files.size(); ++index)
            EXPECT_EQ(test::readFileBytes(files[index]), previous[index]);
    }
}

TEST(AtomicFileWrite, otherFailuresGiveTheSystemsReasonAndKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("still.png"));
    test::writeFileBytes(path, "previous");
    const ScopedFileWriteHook failing([](int, const char*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    const QByteArray data(100, 'x');
    const std::error_code error = writeFileAtomicallyReportingError(path, data.constData(), data.size());
    EXPECT_EQ(error.value(), EIO);
    EXPECT_EQ(fileWriteFailureText(path, error), QStringLiteral("Could not write “still.png”: Input/output error."));
    try {
        writeFileAtomically(path, data.constData(), data.size());
        ADD_FAILURE() << "a failed write succeeded";
    } catch (const VelotrineError& failure) {
        EXPECT_EQ(failure.kind(), VelotrineError::Kind::exportFailed);
        EXPECT_TRUE(failure.errorDescription().contains(QStringLiteral("Input/output error")));
    }
    try {
        ProjectPackageStore::writeProjectAtomically(VelotrineProject {}, dir.path());
        ADD_FAILURE() << "a failed project write succeeded";
    } catch (const SystemError& failure) {
        EXPECT_TRUE(failure.description().contains(QStringLiteral("Input/output error")));
    }
    EXPECT_EQ(test::readFileBytes(path), "previous");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("still.png") });
}

TEST(AtomicFileWrite, aWriterThatSeeksBackGetsTheFileItWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.bin"));
    writeFileAtomically(path, [](QIODevice& device) {
        device.write(QByteArray(70 * 1024, 'a'));
        device.seek(2);
        device.write("bc");
    });
    QByteArray expected(70 * 1024, 'a');
    expected.replace(2, 2, "bc");
    EXPECT_EQ(test::readFileBytes(path), expected);
}

} // namespace
} // namespace velotrine
