#include "Features/Editor/MediaBin/ImportedFolderWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace velotrine {
namespace {

timespec importedWalkModified(const QString& path)
{
    struct stat status { };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

void importedWalkSetModified(const QString& path, timespec when)
{
    const timespec both[2] = { when, when };
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0);
}

QStringList importedWalkSorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(ImportedFolderWalk, aWalkAgainSeesWhatChanged_andDropsWhatWentAway)
{
    QTemporaryDir root;
    QDir dir(root.path());
    dir.mkpath(QStringLiteral("A/One"));
    dir.mkpath(QStringLiteral("B"));
    // Settled an hour ago, so the second walk may keep what it read.
    const timespec old { std::time(nullptr) - 3600, 0 };
    for (const QString& path : { QStringLiteral("A/One"), QStringLiteral("A"), QStringLiteral("B"), QString() })
        importedWalkSetModified(dir.filePath(path), old);
    ImportedFolderWalk walk;
    EXPECT_EQ(importedWalkSorted(walk.collect(root.path())), (QStringList { "A", "A/One", "B" }));

    dir.mkpath(QStringLiteral("A/Two"));
    dir.rmdir(QStringLiteral("B"));
    EXPECT_EQ(importedWalkSorted(walk.collect(root.path())), (QStringList { "A", "A/One", "A/Two" }));
    EXPECT_EQ(
        importedWalkSorted(walk.collect(root.path())), importedWalkSorted(ImportedFolderWalk().collect(root.path())))
        << "the same as a fresh walk";
    EXPECT_TRUE(walk.collect(root.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(ImportedFolderWalk, aFolderChangedInTheLastSecondsIsReadAgainEvenWithItsOldTime)
{
    // A coarse clock can give a changed folder the time it had: only a settled folder is trusted.
    struct Case {
        const char* name;
        bool settled;
        bool seesTheNewFolder;
    };
    const Case cases[] = {
        { "changed an hour ago", true, false },
        { "changed just now", false, true },
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        QDir dir(root.path());
        dir.mkpath(QStringLiteral("A"));
        if (c.settled)
            importedWalkSetModified(root.path(), timespec { std::time(nullptr) - 3600, 0 });
        const timespec before = importedWalkModified(root.path());
        ImportedFolderWalk walk;
        ASSERT_EQ(walk.collect(root.path()), QStringList { "A" }) << c.name;
        dir.mkpath(QStringLiteral("B"));
        importedWalkSetModified(root.path(), before);
        EXPECT_EQ(walk.collect(root.path()).contains(QStringLiteral("B")), c.seesTheNewFolder) << c.name;
    }
}

} // namespace
} // namespace velotrine
