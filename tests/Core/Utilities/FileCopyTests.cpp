#include "Core/Utilities/FileCopy.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/SystemError.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace velotrine {
namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(FileCopy, aCopyReplacesTheTargetWholeOrLeavesItAsItWas)
{
    struct Case {
        const char* name;
        qint64 freeBytes; // -1: room enough
        bool copied;
    };
    const Case cases[] = {
        { "room enough", -1, true },
        { "the disk fills during the copy", 300 * 1024, false },
        { "a full disk", 0, false },
    };
    const QByteArray movie(3 * 1024 * 1024 + 17, 'm');
    for (const Case& c : cases) {
        QTemporaryDir source;
        QTemporaryDir target;
        const QString from = source.filePath(QStringLiteral("clip.mov"));
        const QString to = target.filePath(QStringLiteral("clip.mov"));
        test::writeFileBytes(from, movie);
        test::writeFileBytes(to, "the old file");
        std::optional<test::ScopedDiskFreeBytes> disk;
        if (c.freeBytes >= 0)
            disk.emplace(c.freeBytes);
        bool threw = false;
        try {
            copyFileReplacing(from, to);
        } catch (const SystemError& error) {
            threw = true;
            EXPECT_EQ(error.code(), ENOSPC) << c.name;
            EXPECT_TRUE(error.description().contains(to)) << c.name << ": " << error.description().toStdString();
        }
        disk.reset();
        EXPECT_EQ(threw, !c.copied) << c.name;
        EXPECT_EQ(test::readFileBytes(to), c.copied ? movie : QByteArray("the old file")) << c.name;
        EXPECT_EQ(entriesOf(target.path()), QStringList { QStringLiteral("clip.mov") }) << c.name << ": nothing else";
    }
}

// What cannot be copied is said in words that name the file, and nothing is made.
TEST(FileCopy, aSourceThatCannotBeCopiedIsNamedWithTheReason)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.mov"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString source;
        QString text;
    } cases[] = {
        { fifo, QStringLiteral("\u201Cpipe.mov\u201D is not a regular file") },
        { folder.filePath(QStringLiteral("missing.mov")),
            QStringLiteral("\u201Cmissing.mov\u201D cannot be read: no such file or directory") },
    };
    for (const auto& c : cases) {
        try {
            copyFileReplacing(c.source, folder.filePath(QStringLiteral("copy.mov")));
            ADD_FAILURE() << c.source.toStdString() << " was copied";
        } catch (const SystemError& error) {
            EXPECT_EQ(error.description(), c.text);
        }
    }
    EXPECT_EQ(entriesOf(folder.path()), QStringList { QStringLiteral("pipe.mov") });
}

// A process killed in the middle of a copy leaves nothing in the target folder.
TEST(FileCopyDeathTest, aKilledCopyLeavesNothingBehind)
{
    QTemporaryDir source;
    QTemporaryDir target;
    const QString from = source.filePath(QStringLiteral("clip.mov"));
    test::writeFileBytes(from, QByteArray(4 * 1024 * 1024, 'm'));
    EXPECT_EXIT(
        {
            // Killed once the first megabyte is on disk.
            ScopedFileWriteHook killed([](int fd, const char* data, size_t size) -> ssize_t {
                const ssize_t written = ::write(fd, data, size);
                ::raise(SIGKILL);
                return written;
            });
            copyFileReplacing(from, target.filePath(QStringLiteral("clip.mov")));
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(entriesOf(target.path()), QStringList {});
}

} // namespace
} // namespace velotrine
