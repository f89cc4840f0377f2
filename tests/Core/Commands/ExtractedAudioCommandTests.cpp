#include "Core/Commands/RegisterExtractedAudioCommand.h"
#include "Core/Media/PackageTrash.h"

#include "EditHarness.h"
#include "TestPackage.h"

namespace velotrine {
namespace {

using test::clipId;
using test::mediaEntry;
using test::timelineClip;

using test::mediaId;

const QString kAudioPath = QStringLiteral("Audio/Generated/take_audio.m4a");

MediaReference audio(int n, double duration)
{
    MediaReference media = mediaEntry(mediaId(n), kAudioPath);
    media.duration = MediaTime(duration);
    return media;
}

TimelineClip clipOf(int n, std::optional<QUuid> media, double start)
{
    TimelineClip clip = timelineClip(n, TrackKind::music, start, 2, 0, ClipKind::music);
    clip.mediaID = media;
    return clip;
}

std::shared_ptr<RegisterExtractedAudioCommand> registering(
    const test::TestPackage& package, MediaReference entry, QList<QUuid> legacy, QList<TimelineClip> clips)
{
    return std::make_shared<RegisterExtractedAudioCommand>(
        package.path(), std::move(entry), std::move(legacy), std::move(clips));
}

TEST(RegisterExtractedAudioCommand, registersTheAudio_andUndoRestoresTheEntryAsItWas)
{
    MediaReference existing = audio(1, 3);
    existing.width = 640;
    MediaReference otherPath = mediaEntry(mediaId(2), QStringLiteral("Audio/Generated/old.m4a"));
    struct Row {
        const char* name;
        QList<MediaReference> media;
        MediaReference audio;
        QList<MediaReference> expected;
    };
    MediaReference refreshed = existing;
    refreshed.duration = MediaTime(9);
    const Row rows[] = {
        { "first extraction", {}, audio(5, 9), { audio(5, 9) } },
        { "again to the same path", { existing }, audio(5, 9), { refreshed } },
        { "an entry with the audio's id but another path", { otherPath }, audio(2, 9), { audio(2, 9) } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TestPackage package;
        package.write(kAudioPath);
        VelotrineProject project = test::projectWith({});
        project.media = row.media;
        test::EditHarness harness(project);
        ASSERT_EQ(harness.perform(registering(package, row.audio, {}, { clipOf(1, mediaId(77), 2) })), std::nullopt);
        EXPECT_EQ(harness.project().media, row.expected);
        EXPECT_EQ(harness.timeline().clips[0].mediaID, row.expected[0].id);
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.project().media, project.media);
        EXPECT_TRUE(harness.timeline().clips.isEmpty());
        EXPECT_TRUE(package.has(kAudioPath));
        EXPECT_FALSE(package.has(QStringLiteral("Media/.trash"))) << "no trash without legacy ids";
    }
    test::TestPackage package;
    EXPECT_EQ(test::validationFailure(RegisterExtractedAudioCommand(package.path(), mediaEntry(mediaId(1), {}), {}, {}),
                  test::projectWith({})),
        QStringLiteral("Missing audio path"));
}

TEST(RegisterExtractedAudioCommand, foldsLegacyExtractionsIntoTheAudio_andUndoReversesIt)
{
    test::TestPackage package;
    package.write(kAudioPath, "new");
    package.write(QStringLiteral("Audio/Generated/take_audio_1.m4a"), "old");
    VelotrineProject project = test::projectWith(
        { clipOf(1, mediaId(2), 0), clipOf(2, mediaId(2), 5), clipOf(3, mediaId(3), 9), clipOf(4, std::nullopt, 12) });
    project.media = { mediaEntry(mediaId(2), QStringLiteral("Audio/Generated/take_audio_1.m4a")),
        mediaEntry(mediaId(3), QStringLiteral("Media/screen.mov")) };
    test::EditHarness harness(project);
    ASSERT_EQ(harness.perform(registering(package, audio(1, 9), { mediaId(2), mediaId(1) }, {})), std::nullopt);
    EXPECT_EQ(harness.timeline().clips[0].mediaID, mediaId(1));
    EXPECT_EQ(harness.timeline().clips[1].mediaID, mediaId(1));
    EXPECT_EQ(harness.timeline().clips[2].mediaID, mediaId(3));
    EXPECT_EQ(harness.project().media, (QList<MediaReference> { audio(1, 9), project.media[1] }));
    EXPECT_EQ(package.read(PackageTrash::relativePath(mediaId(2), QStringLiteral("take_audio_1.m4a"))), "old");
    EXPECT_EQ(package.read(kAudioPath), "new");

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    EXPECT_EQ(harness.project().media, project.media);
    EXPECT_EQ(package.read(QStringLiteral("Audio/Generated/take_audio_1.m4a")), "old");
    EXPECT_EQ(package.read(kAudioPath), "new");
}

TEST(RegisterExtractedAudioCommand, undoGivesTheMediaListBackInItsOwnOrder_notSorted)
{
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "with a legacy extraction folded in" : "a first extraction");
        test::TestPackage package;
        package.write(kAudioPath, "new");
        package.write(QStringLiteral("Audio/Generated/take_audio_1.m4a"), "old");
        VelotrineProject project = test::projectWith({ clipOf(1, mediaId(2), 0) });
        // An older project's list, in no sorted order.
        project.media = { mediaEntry(mediaId(4), QStringLiteral("Media/zebra.mov")),
            mediaEntry(mediaId(2), QStringLiteral("Audio/Generated/take_audio_1.m4a")),
            mediaEntry(mediaId(3), QStringLiteral("Media/alpha.mov")) };
        test::EditHarness harness(project);
        const QList<QUuid> folded = legacy ? QList<QUuid> { mediaId(2) } : QList<QUuid> {};
        ASSERT_EQ(harness.perform(registering(package, audio(1, 9), folded, {})), std::nullopt);
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.project().media, project.media);
    }
}

TEST(RegisterExtractedAudioCommand, aLegacyEntryAtTheAudiosPathLeavesButItsFileStays)
{
    test::TestPackage package;
    package.write(kAudioPath, "new");
    VelotrineProject project = test::projectWith({});
    // Two entries of the same path: the first is the audio entry, the second a legacy one.
    project.media = { audio(1, 2), mediaEntry(mediaId(2), kAudioPath) };
    test::EditHarness harness(project);
    ASSERT_EQ(harness.perform(registering(package, audio(9, 4), { mediaId(2) }, {})), std::nullopt);
    ASSERT_EQ(harness.project().media.size(), 1);
    EXPECT_EQ(harness.project().media[0].id, mediaId(1));
    EXPECT_EQ(package.read(kAudioPath), "new");
    EXPECT_TRUE(package.names(QStringLiteral("Media/.trash")).isEmpty());
}

} // namespace
} // namespace velotrine
