#include "Core/Commands/RemoveProjectMediaCommand.h"
#include "Core/Media/PackageTrash.h"

#include "EditHarness.h"
#include "FakePackageFiles.h"
#include "TestPackage.h"

#include <algorithm>

namespace velotrine {
namespace {

using test::clipId;
using test::mediaEntry;
using test::timelineClip;

using test::mediaId;

TimelineClip clipUsing(int n, const QUuid& media, double start)
{
    TimelineClip clip = timelineClip(n, TrackKind::broll, start, 2, 0, ClipKind::broll);
    clip.mediaID = media;
    return clip;
}

QString trashOf(int n, const QString& path) { return PackageTrash::relativePath(mediaId(n), path); }

TEST(RemoveProjectMediaCommand, removesTheEntryWithItsClips_trashesTheFile_andUndoBringsAllBack)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Imported/clip10.mov"), "ten");
    package.write(QStringLiteral("Media/Imported/clip2.mov"), "two");
    VelotrineProject project = test::projectWith({ clipUsing(1, mediaId(1), 0), clipUsing(2, mediaId(2), 1),
        timelineClip(5, TrackKind::images, 3, 1), clipUsing(3, mediaId(1), 4), clipUsing(4, mediaId(1), 8) });
    // Deliberately not in media order: undo sorts it.
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/Imported/clip10.mov")),
        mediaEntry(mediaId(2), QStringLiteral("Media/Imported/clip2.mov")) };
    test::EditHarness harness(project);
    const auto command
        = std::make_shared<RemoveProjectMediaCommand>(package.path(), QList<QUuid> { mediaId(1), mediaId(9) });
    ASSERT_EQ(harness.perform(command), std::nullopt);
    EXPECT_EQ(harness.project().media, QList<MediaReference> { project.media[1] });
    EXPECT_EQ(harness.timeline().clips.size(), 2);
    const QString trashed = trashOf(1, QStringLiteral("clip10.mov"));
    EXPECT_EQ(package.read(trashed), "ten");
    EXPECT_FALSE(package.has(QStringLiteral("Media/Imported/clip10.mov")));

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(package.read(QStringLiteral("Media/Imported/clip10.mov")), "ten");
    EXPECT_EQ(harness.project().media, (QList<MediaReference> { project.media[1], project.media[0] }))
        << "clip2 before clip10";
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);

    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(command->trashedPaths().value(mediaId(1)), package.absolute(trashed));
    EXPECT_EQ(package.read(trashed), "ten");
}

TEST(RemoveProjectMediaCommand, sameNamesGetTwoTrashNames_aStaleTrashFileIsReplaced_aMissingFileIsOnlyForgotten)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Imported/a/take.mov"), "a");
    package.write(QStringLiteral("Media/Imported/b/take.mov"), "b");
    package.write(trashOf(1, QStringLiteral("take.mov")), "stale");
    VelotrineProject project = test::projectWith({});
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/Imported/a/take.mov")),
        mediaEntry(mediaId(2), QStringLiteral("Media/Imported/b/take.mov")),
        mediaEntry(mediaId(3), QStringLiteral("Media/Imported/gone.mov")) };
    test::EditHarness harness(project);
    const auto command = std::make_shared<RemoveProjectMediaCommand>(
        package.path(), QList<QUuid> { mediaId(1), mediaId(2), mediaId(3) });
    ASSERT_EQ(harness.perform(command), std::nullopt);
    EXPECT_TRUE(harness.project().media.isEmpty());
    EXPECT_EQ(package.read(trashOf(1, QStringLiteral("take.mov"))), "a");
    EXPECT_EQ(package.read(trashOf(2, QStringLiteral("take.mov"))), "b");
    EXPECT_FALSE(command->trashedPaths().contains(mediaId(3)));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().media, project.media);
    EXPECT_EQ(package.read(QStringLiteral("Media/Imported/b/take.mov")), "b");

    EXPECT_EQ(harness.perform(std::make_shared<RemoveProjectMediaCommand>(package.path(), QList<QUuid> {})),
        QStringLiteral("Nothing to remove"));
}

TEST(RemoveProjectMediaCommand, aFailedMovePutsTheMovedFilesBack_andLeavesTheProjectAsItWas)
{
    test::TestPackage package;
    VelotrineProject project = test::projectWith({ clipUsing(1, mediaId(1), 0) });
    for (int n = 1; n <= 3; ++n) {
        const QString path = QStringLiteral("Media/Imported/m%1.mov").arg(n);
        package.write(path, QByteArray::number(n));
        project.media.append(mediaEntry(mediaId(n), path));
    }
    test::FakePackageFiles files;
    files.failMoveNumber = 2;
    test::EditHarness harness(project);
    const std::optional<QString> failure = harness.perform(std::make_shared<RemoveProjectMediaCommand>(
        package.path(), QList<QUuid> { mediaId(1), mediaId(2), mediaId(3) }, files));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(test::kFileErrorPrefix)) << failure->toStdString();
    EXPECT_EQ(harness.project(), project);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(package.read(QStringLiteral("Media/Imported/m%1.mov").arg(n)), QByteArray::number(n));
    EXPECT_TRUE(package.names(QStringLiteral("Media/.trash")).isEmpty());
    EXPECT_TRUE(harness.stack().log().isEmpty());
}

// What stands at the old place when undo runs: a file the user put there stays and the
// returning file takes a free name; the soundtrack the program renders there again is replaced
// (a numbered copy would be swept as stale), unless an entry still listed names it.
TEST(RemoveProjectMediaCommand, undoKeepsAFileThatTookTheOldPlace_butReplacesOneTheProgramRenders)
{
    struct Case {
        const char* name;
        QString path;
        bool otherEntryNamesIt;
        QString restoredPath;
        QByteArray atOldPlace;
    };
    const Case cases[] = {
        { "a user's file", QStringLiteral("Media/Imported/clip.mov"), false,
            QStringLiteral("Media/Imported/clip-2.mov"), "other" },
        { "the rendered soundtrack", QStringLiteral("Audio/clicks.caf"), false, QStringLiteral("Audio/clicks.caf"),
            "mine" },
        { "the rendered soundtrack named by another entry", QStringLiteral("Audio/clicks.caf"), true,
            QStringLiteral("Audio/clicks-2.caf"), "other" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestPackage package;
        package.write(c.path, "mine");
        VelotrineProject project = test::projectWith({});
        project.media = { mediaEntry(mediaId(1), c.path) };
        if (c.otherEntryNamesIt)
            project.media.append(mediaEntry(mediaId(2), c.path));
        test::EditHarness harness(project);
        ASSERT_EQ(
            harness.perform(std::make_shared<RemoveProjectMediaCommand>(package.path(), QList<QUuid> { mediaId(1) })),
            std::nullopt);
        package.write(c.path, "other");
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(package.read(c.path), c.atOldPlace);
        EXPECT_EQ(package.read(c.restoredPath), "mine");
        const auto restored = std::find_if(harness.project().media.cbegin(), harness.project().media.cend(),
            [](const MediaReference& m) { return m.id == mediaId(1); });
        ASSERT_NE(restored, harness.project().media.cend());
        EXPECT_EQ(restored->relativePath, c.restoredPath);
        EXPECT_TRUE(package.names(QStringLiteral("Media/.trash")).isEmpty());
    }
}

} // namespace
} // namespace velotrine
