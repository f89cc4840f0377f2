#include "Core/Commands/AddClipsFromMediaCommand.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Commands/UpdateMediaMetadataCommand.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Utilities/Uuid.h"

#include "EditHarness.h"
#include "TestPackage.h"

namespace velotrine {
namespace {

using test::clipId;
using test::mediaEntry;
using test::timelineClip;

using test::mediaId;

MediaReference sized(MediaReference media, std::optional<std::int64_t> width, std::optional<std::int64_t> height,
    std::optional<double> duration)
{
    media.width = width;
    media.height = height;
    if (duration)
        media.duration = MediaTime(*duration);
    return media;
}

TimelineClip clipOf(int n, const QUuid& media, double start)
{
    TimelineClip clip = timelineClip(n, TrackKind::broll, start, 2, 0, ClipKind::broll);
    clip.mediaID = media;
    return clip;
}

TEST(ImportMediaCommand, aRegisteredPathFillsInWhatTheEntryLacks_andItsClipsPointAtIt)
{
    struct Row {
        std::optional<std::int64_t> entryWidth;
        std::optional<std::int64_t> itemWidth;
        std::optional<std::int64_t> expected;
    };
    const Row rows[]
        = { { 1, 1920, 1920 }, { 1, 1, 1 }, { 1, std::nullopt, 1 }, { std::nullopt, 1280, 1280 }, { 640, 1920, 640 } };
    for (const Row& row : rows) {
        test::TestPackage package;
        package.write(QStringLiteral("Media/Imported/a.mov"));
        VelotrineProject project = test::projectWith({});
        project.media
            = { sized(mediaEntry(mediaId(1), QStringLiteral("Media/Imported/a.mov")), row.entryWidth, 1, {}) };
        test::EditHarness harness(project);
        const MediaReference item
            = sized(mediaEntry(mediaId(2), QStringLiteral("Media/Imported/a.mov")), row.itemWidth, 1080, 7);
        ASSERT_EQ(harness.perform(std::make_shared<ImportMediaCommand>(package.path(), QList<MediaReference> { item },
                      QList<TimelineClip> { clipOf(1, mediaId(2), 3) })),
            std::nullopt);
        ASSERT_EQ(harness.project().media.size(), 1);
        const MediaReference& entry = harness.project().media[0];
        EXPECT_EQ(entry.width, row.expected);
        EXPECT_EQ(entry.height, 1080);
        EXPECT_EQ(entry.duration, MediaTime(7));
        EXPECT_EQ(harness.timeline().clips[0].mediaID, mediaId(1));

        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.project().media, project.media);
        EXPECT_TRUE(harness.timeline().clips.isEmpty());
        EXPECT_TRUE(package.has(QStringLiteral("Media/Imported/a.mov")));
    }
}

TEST(ImportMediaCommand, aNewItemIsAppendedWithItsClip_undoTrashesTheFile_andRedoBringsItBack)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Imported/new.mov"), "movie");
    VelotrineProject project = test::projectWith({ clipOf(1, mediaId(1), 0), clipOf(2, mediaId(1), 10) });
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/Imported/z.mov")) };
    test::EditHarness harness(project);
    const MediaReference item = mediaEntry(mediaId(2), QStringLiteral("Media/Imported/new.mov"));
    ASSERT_EQ(harness.perform(std::make_shared<ImportMediaCommand>(
                  package.path(), QList<MediaReference> { item }, QList<TimelineClip> { clipOf(3, mediaId(2), 5) })),
        std::nullopt);
    const VelotrineProject performed = harness.project();
    EXPECT_EQ(performed.media.last(), item) << "at the end, unsorted";
    EXPECT_EQ(performed.timeline.clips[1].id, clipId(3)) << "among the others by start";

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().media, project.media);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    EXPECT_FALSE(package.has(QStringLiteral("Media/Imported/new.mov")));
    const QString trashed = PackageTrash::relativePath(mediaId(2), item.relativePath);
    EXPECT_EQ(trashed, QStringLiteral("Media/.trash/") + uuidString(mediaId(2)) + QStringLiteral("_new.mov"));
    EXPECT_EQ(package.read(trashed), "movie");

    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(harness.project().media, performed.media);
    EXPECT_EQ(harness.timeline().clips, performed.timeline.clips);
    EXPECT_EQ(package.read(QStringLiteral("Media/Imported/new.mov")), "movie");
    EXPECT_TRUE(package.names(QStringLiteral("Media/.trash")).isEmpty());
}

TEST(ImportMediaCommand, anItemWhoseIdNamesAnotherEntryGetsAFreshId)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Imported/b.mov"));
    VelotrineProject project = test::projectWith({});
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/Imported/a.mov")) };
    test::EditHarness harness(project);
    const auto command = std::make_shared<ImportMediaCommand>(package.path(),
        QList<MediaReference> { mediaEntry(mediaId(1), QStringLiteral("Media/Imported/b.mov")) },
        QList<TimelineClip> { clipOf(1, mediaId(1), 0) });
    ASSERT_EQ(harness.perform(command), std::nullopt);
    ASSERT_EQ(harness.project().media.size(), 2);
    const MediaReference& added = harness.project().media[1];
    EXPECT_NE(added.id, mediaId(1));
    EXPECT_EQ(harness.timeline().clips[0].mediaID, added.id);
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().media, project.media) << "the entry that was there stays";
}

TEST(MediaCommands, validationMessages)
{
    VelotrineProject project = test::projectWith({});
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/a.mov")) };
    TimelineClip withoutMedia = timelineClip(2, TrackKind::images, 0, 1);
    EXPECT_EQ(test::validationFailure(ImportMediaCommand(QStringLiteral("/nowhere"), {}, {}), project),
        QStringLiteral("Nothing to import"));
    EXPECT_EQ(test::validationFailure(AddClipsFromMediaCommand({}), project), QStringLiteral("Nothing to add"));
    EXPECT_EQ(test::validationFailure(AddClipsFromMediaCommand({ clipOf(1, mediaId(1), 0), withoutMedia }), project),
        QStringLiteral("Media not found in project"));
    EXPECT_EQ(test::validationFailure(AddClipsFromMediaCommand({ clipOf(1, mediaId(9), 0) }), project),
        QStringLiteral("Media not found in project"));
    EXPECT_EQ(test::validationFailure(UpdateMediaMetadataCommand({ mediaEntry(mediaId(9), {}) }), project),
        QStringLiteral("Media not found"));
    EXPECT_EQ(test::validationFailure(UpdateMediaMetadataCommand({}), project), QStringLiteral("Media not found"));
}

TEST(UpdateMediaMetadataCommand, replacesTheMatchingEntriesInPlace_andUndoRestoresThem)
{
    VelotrineProject project = test::projectWith({});
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/a.mov")),
        mediaEntry(mediaId(2), QStringLiteral("Media/b.mov")) };
    test::EditHarness harness(project);
    const MediaReference refreshed = sized(mediaEntry(mediaId(2), QStringLiteral("Media/b.mov")), 1920, 1080, 4);
    ASSERT_EQ(harness.perform(std::make_shared<UpdateMediaMetadataCommand>(
                  QList<MediaReference> { mediaEntry(mediaId(7), {}), refreshed })),
        std::nullopt);
    EXPECT_EQ(harness.project().media, (QList<MediaReference> { project.media[0], refreshed }));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().media, project.media);
}

TEST(AddClipsFromMediaCommand, addsByStart_andUndoTakesThemOut)
{
    VelotrineProject project = test::projectWith({ clipOf(1, mediaId(1), 0), clipOf(2, mediaId(1), 10) });
    project.media = { mediaEntry(mediaId(1), QStringLiteral("Media/a.mov")) };
    test::EditHarness harness(project);
    ASSERT_EQ(
        harness.perform(std::make_shared<AddClipsFromMediaCommand>(QList<TimelineClip> { clipOf(3, mediaId(1), 4) })),
        std::nullopt);
    EXPECT_EQ(harness.timeline().clips[1].id, clipId(3));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
}

} // namespace
} // namespace velotrine
