#include "Core/Media/PackageMediaJanitor.h"
#include "Core/Media/PackageMediaReconcile.h"
#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"
#include "Support/HostilePackage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velotrine {
namespace {

using test::HostilePackage;

TEST(PackageWritePath, refusesALinkInAnyComponentWhileReadsStillFollowLinksInside)
{
    HostilePackage hostile;
    hostile.plant(QStringLiteral("Thumbnails/cover.jpg"), HostilePackage::Target::recording);
    QDir(hostile.package()).mkpath(QStringLiteral("Audio"));
    QFile::link(hostile.at(QStringLiteral("Audio")), hostile.at(QStringLiteral("Inner")));
    struct Case {
        const char* relative;
        bool writable;
    };
    const Case cases[] = {
        { "Thumbnails/cover.jpg", false }, // the last component is a link
        { "Inner/voice.m4a", false }, // a folder component is a link, even one inside
        { "Media/screen.mov", true },
        { "Media/Freeze/new.png", true }, // missing folders are made by the writer
        { "Media", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const QString relative = QString::fromUtf8(c.relative);
        EXPECT_TRUE(resolvePackagePath(hostile.package(), relative, PackagePathUse::read));
        const auto written = resolvePackagePath(hostile.package(), relative, PackagePathUse::write);
        EXPECT_EQ(bool(written), c.writable);
        if (written) {
            EXPECT_EQ(*written, QFileInfo(hostile.package()).canonicalFilePath() + u'/' + relative);
        }
    }
    // A FIFO is no file a writer replaces or a reader opens as media.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hostile.at(QStringLiteral("Media/x.mov"))).constData(), 0600), 0);
    EXPECT_FALSE(resolvePackagePath(hostile.package(), u"Media/x.mov", PackagePathUse::write));
    // A producer replaces a link at its file's place as the link.
    EXPECT_EQ(resolvePackageFileForReplacing(hostile.package(), u"Thumbnails/cover.jpg"),
        QFileInfo(hostile.package()).canonicalFilePath() + QStringLiteral("/Thumbnails/cover.jpg"));
    EXPECT_FALSE(resolvePackageFileForReplacing(hostile.package(), u"Inner/cover.jpg"));
}

TEST(PackageWritePath, theTimelineCacheNeverWritesThroughALink)
{
    const QString key = QStringLiteral("filmstrip-key");
    const QString file = ProjectTimelineCacheStore::artifactRelativePath(
        ProjectTimelineCacheStore::kFilmstripsFolder, key, QStringLiteral("jpg"));
    const QString places[] = { file, QStringLiteral("Cache"), QStringLiteral("Cache/Timeline/Filmstrips") };
    for (const QString& place : places) {
        for (const HostilePackage::Target target : HostilePackage::kTargets) {
            SCOPED_TRACE(place.toStdString() + " -> " + std::to_string(int(target)));
            HostilePackage hostile;
            hostile.plant(place, target);
            ProjectTimelineCacheStore::saveFilmstrip("new filmstrip bytes", hostile.package(), key);
            hostile.expectUntouched();
            if (place == file) { // the link itself is replaced by the cache's own file
                EXPECT_EQ(test::readFileBytes(hostile.at(file)), "new filmstrip bytes");
            }
        }
    }
}

TEST(PackageWritePath, theFreezeSweepNeverMovesWhatALinkPointsAt)
{
    for (const HostilePackage::Target target : HostilePackage::kTargets) {
        SCOPED_TRACE(int(target));
        HostilePackage hostile;
        hostile.plant(QStringLiteral("Media/Freeze/ABC.png"), target);
        VelotrineProject project;
        EXPECT_TRUE(PackageMediaJanitor::orphanFreezeFiles(project, hostile.package()).isEmpty());
        PackageMediaJanitor::deleteOrphanFreezeFiles(project, hostile.package());
        hostile.expectUntouched();
    }
    // A trash that is a link is not used either.
    HostilePackage hostile;
    test::writeFileBytes(hostile.at(QStringLiteral("Media/Freeze/DEF.png")), "orphan");
    QFile::link(hostile.outsideFolder(), hostile.at(QStringLiteral("Media/.trash")));
    PackageMediaJanitor::deleteOrphanFreezeFiles(VelotrineProject {}, hostile.package());
    EXPECT_EQ(test::readFileBytes(hostile.at(QStringLiteral("Media/Freeze/DEF.png"))), "orphan");
    EXPECT_EQ(QDir(hostile.outsideFolder()).entryList(QDir::Files), QStringList { QStringLiteral("keep.txt") });
}

} // namespace
} // namespace velotrine
