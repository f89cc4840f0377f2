#include "Core/Media/MediaOrder.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Media/PackageMediaJanitor.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/Uuid.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(MediaOrder, isNaturalAndCaseInsensitive)
{
    EXPECT_TRUE(MediaOrder::lessThan(QStringLiteral("Media/clip2.mov"), QStringLiteral("Media/clip10.mov")));
    EXPECT_FALSE(MediaOrder::lessThan(QStringLiteral("Media/clip10.mov"), QStringLiteral("Media/clip2.mov")));
    EXPECT_TRUE(MediaOrder::lessThan(QStringLiteral("Media/apple.mov"), QStringLiteral("Media/Banana.mov")));
    QList<MediaReference> media(3);
    media[0].relativePath = QStringLiteral("b10");
    media[1].relativePath = QStringLiteral("B2");
    media[2].relativePath = QStringLiteral("a");
    MediaOrder::sort(media);
    EXPECT_EQ(media[0].relativePath, QStringLiteral("a"));
    EXPECT_EQ(media[1].relativePath, QStringLiteral("B2"));
}

TEST(PackageTrash, namesAFileByItsEntrysUpperCaseId)
{
    const QUuid id = QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd"));
    EXPECT_EQ(PackageTrash::relativePath(id, QStringLiteral("Media/Imported/clip.mov")),
        QStringLiteral("Media/.trash/0A1B2C3D-0000-4000-8000-00000000ABCD_clip.mov"));
}

TEST(PackageFileOperations, movesWithoutReplacing_aLinkAsTheLink_andReportsThePath)
{
    QTemporaryDir dir;
    PackageFileOperations& files = PackageFileOperations::system();
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    test::writeFileBytes(a, "a");
    test::writeFileBytes(b, "b");
    try {
        files.moveWithoutReplacing(a, b);
        ADD_FAILURE() << "replaced a file";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code(), EEXIST);
        EXPECT_TRUE(error.description().contains(b));
    }
    EXPECT_EQ(test::readFileBytes(b), "b");

    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(a, link));
    EXPECT_TRUE(files.isRegularFile(link));
    files.makeFolder(dir.filePath(QStringLiteral("x/y")));
    const QString moved = dir.filePath(QStringLiteral("x/y/link"));
    files.moveWithoutReplacing(link, moved);
    EXPECT_TRUE(QFileInfo(moved).isSymLink());
    EXPECT_EQ(test::readFileBytes(a), "a");
    files.removeFile(moved);
    EXPECT_FALSE(files.exists(moved));
    EXPECT_TRUE(files.exists(a));
    EXPECT_THROW(files.removeFile(moved), SystemError);
}

TEST(PackageMediaJanitor, sweepsALinkedStillAsTheLink_neverTheRecordingBehindIt)
{
    QTemporaryDir package;
    test::writeFileBytes(package.filePath(QStringLiteral("Media/screen.mov")), "recording");
    QDir().mkpath(package.filePath(QStringLiteral("Media/Freeze")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../screen.mov"), package.filePath(QStringLiteral("Media/Freeze/x.png"))));
    VelotrineProject project;
    MediaReference still;
    still.id = makeUuid();
    still.relativePath = QStringLiteral("Media/Freeze/x.png");
    project.media = { still };
    const PackageMediaJanitor::FreezeSweep sweep = PackageMediaJanitor::sweepUnusedFreeze(project, package.path());
    EXPECT_TRUE(project.media.isEmpty());
    EXPECT_EQ(test::readFileBytes(package.filePath(QStringLiteral("Media/screen.mov"))), "recording");
    ASSERT_TRUE(sweep.trashed.contains(still.id));
    EXPECT_TRUE(QFileInfo(sweep.trashed.value(still.id)).isSymLink());
    PackageMediaJanitor::restore(sweep, project, package.path());
    EXPECT_TRUE(QFileInfo(package.filePath(QStringLiteral("Media/Freeze/x.png"))).isSymLink());
    EXPECT_EQ(project.media, QList<MediaReference> { still });
}

} // namespace
} // namespace velotrine
