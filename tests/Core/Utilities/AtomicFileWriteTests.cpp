#include "Core/Utilities/AtomicFileWrite.h"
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

} // namespace
} // namespace velotrine
