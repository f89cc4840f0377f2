#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Commands/TimelineRipple.h"

#include "Core/Utilities/Uuid.h"

#include "CommandTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::hasRange;
using test::numberedScreenClip;
using test::projectWith;
using test::startOf;
using test::timelineClip;
using test::validationFailure;
using test::zoomBlock;

const std::set<TrackKind> kCaptureTracks { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
    TrackKind::interactionSounds };

std::shared_ptr<DeleteClipsCommand> deletion(
    QList<QUuid> ids, bool ripple, bool linkage = true, std::optional<QString> package = std::nullopt)
{
    return std::make_shared<DeleteClipsCommand>(std::move(ids), ripple, linkage, kCaptureTracks, std::move(package));
}

bool contains(const VelotrineProject& project, int n)
{
    return CommandSupport::findClip(project.timeline.clips, clipId(n)) != nullptr;
}

TEST(DeleteClipsCommand, rippleOfTheMainScreenClip_movesLaterLanesAndCollapsesTheZooms)
{
    const VelotrineProject before = projectWith(
        { numberedScreenClip(1, 10, 10), numberedScreenClip(2, 20, 10, 10), numberedScreenClip(3, 30, 10, 20),
            timelineClip(4, TrackKind::screen, 35, 2, 2), timelineClip(5, TrackKind::camera, 32, 3),
            timelineClip(6, TrackKind::microphone, 31, 3, 1), timelineClip(7, TrackKind::music, 40, 1) },
        { zoomBlock(1, 25, 35), zoomBlock(2, 15, 40), zoomBlock(3, 21, 29), zoomBlock(4, 29.9, 31),
            zoomBlock(5, 31, 33) });
    VelotrineProject project = before;
    auto command = deletion({ clipId(2) }, true);
    EXPECT_EQ(command->name(), QStringLiteral("RippleDeleteClips"));
    command->execute(project);
    EXPECT_FALSE(contains(project, 2));
    for (const auto& [n, start] : { std::pair { 3, 20.0 }, { 4, 25.0 }, { 5, 22.0 }, { 6, 21.0 }, { 7, 40.0 } })
        EXPECT_EQ(startOf(project, n), start) << n;

    // Blocks against the removed 20-30 s: 25-35 keeps its 5 s after the span, 15-40 its part
    // before it, 21-29 lies inside, 29.9-31 keeps 1 s after, 31-33 moves 10 s earlier.
    const QList<ZoomBlock>& zooms = project.timeline.zooms;
    ASSERT_EQ(zooms.size(), 4);
    EXPECT_TRUE(hasRange(zooms[0], 15, 20));
    EXPECT_TRUE(hasRange(zooms[1], 20, 25));
    EXPECT_TRUE(hasRange(zooms[2], 20, 21));
    EXPECT_TRUE(hasRange(zooms[3], 21, 23));

    command->undo(project);
    EXPECT_EQ(project.timeline, before.timeline);
}

TEST(DeleteClipsCommand, plainDeleteOfTheMainScreenClip_trimsTheZoomsAndLeavesTheGap)
{
    const VelotrineProject before = projectWith(
        { numberedScreenClip(1, 10, 10), numberedScreenClip(2, 20, 10, 10), numberedScreenClip(3, 30, 10, 20) },
        { zoomBlock(1, 18, 22), zoomBlock(2, 29.9, 30.1), zoomBlock(3, 35, 40) });
    VelotrineProject project = before;
    auto command = deletion({ clipId(2) }, false);
    command->execute(project);
    EXPECT_EQ(startOf(project, 3), 30);
    ASSERT_EQ(project.timeline.zooms.size(), 2);
    EXPECT_TRUE(hasRange(project.timeline.zooms[0], 18, 20));
    EXPECT_TRUE(hasRange(project.timeline.zooms[1], 35, 40));
    command->undo(project);
    EXPECT_EQ(project.timeline, before.timeline);
}

TEST(DeleteClipsCommand, theLastMainPicture_takesEveryZoomAlong_andUndoBringsThemBack)
{
    const VelotrineProject before
        = projectWith({ numberedScreenClip(1, 0, 10), timelineClip(2, TrackKind::music, 0, 5) },
            { zoomBlock(1, 2, 4), zoomBlock(2, 6, 8) });
    for (const bool ripple : { false, true }) {
        VelotrineProject project = before;
        auto command = deletion({ clipId(1) }, ripple);
        command->execute(project);
        EXPECT_TRUE(project.timeline.zooms.isEmpty());
        command->undo(project);
        EXPECT_EQ(project.timeline, before.timeline);
    }
}

TEST(DeleteClipsCommand, selectionTakesLinkedClipsAndGroupContents)
{
    TimelineClip group = timelineClip(3, TrackKind::screen, 0, 4, 0, ClipKind::group);
    TimelineClip member = timelineClip(4, TrackKind::overlays, 1, 1, 0, ClipKind::overlay);
    member.parentID = group.id;
    TimelineClip linkedA = timelineClip(5, TrackKind::music, 10, 2);
    TimelineClip linkedB = timelineClip(6, TrackKind::captions, 20, 2, 0, ClipKind::caption);
    linkedA.linkGroupID = linkedB.linkGroupID = clipId(80);
    const VelotrineProject before = projectWith({ numberedScreenClip(1, 4, 10), group, member, linkedA, linkedB });
    VelotrineProject project = before;
    deletion({ clipId(3), clipId(5) }, true)->execute(project);
    EXPECT_FALSE(contains(project, 4));
    EXPECT_FALSE(contains(project, 6));
    EXPECT_EQ(startOf(project, 1), 4); // a group on screen layer 0 shifts nothing

    EXPECT_EQ(validationFailure(*deletion({ clipId(99) }, false), before), QStringLiteral("No clips to delete"));
    EXPECT_EQ(validationFailure(*deletion({}, false), before), QStringLiteral("No clips to delete"));
}

TEST(DeleteClipsCommand, withLockedLanes_companionsThereStay_butGroupMembersStillGo)
{
    TimelineClip group = timelineClip(3, TrackKind::overlays, 0, 4, 2, ClipKind::group);
    TimelineClip member = timelineClip(4, TrackKind::overlays, 1, 1, 1, ClipKind::overlay);
    member.parentID = group.id;
    TimelineClip linkedA = timelineClip(5, TrackKind::music, 10, 2);
    TimelineClip linkedB = timelineClip(6, TrackKind::captions, 20, 2, 0, ClipKind::caption);
    linkedA.linkGroupID = linkedB.linkGroupID = clipId(80);
    // The microphone rides with the main screen clip through the main linkage.
    TimelineClip mic = timelineClip(7, TrackKind::microphone, 0, 10);
    const VelotrineProject before = projectWith({ numberedScreenClip(1, 0, 10), group, member, linkedA, linkedB, mic });
    const QStringList locked { QStringLiteral("captions#0"), QStringLiteral("overlays#1"),
        QStringLiteral("microphone#0") };

    VelotrineProject project = before;
    auto command = std::make_shared<DeleteClipsCommand>(
        QList<QUuid> { clipId(1), clipId(3), clipId(5) }, false, true, kCaptureTracks, std::nullopt, locked);
    command->execute(project);
    EXPECT_FALSE(contains(project, 1));
    EXPECT_FALSE(contains(project, 5));
    EXPECT_TRUE(contains(project, 6)) << "a linked clip on a locked lane stays";
    EXPECT_TRUE(contains(project, 7)) << "a main-linkage companion on a locked lane stays";
    EXPECT_FALSE(contains(project, 3));
    EXPECT_FALSE(contains(project, 4)) << "a group's member goes with the group, locked lane or not";
    command->undo(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);

    // Without the option the companions go, as before.
    project = before;
    deletion({ clipId(1), clipId(5) }, false)->execute(project);
    EXPECT_FALSE(contains(project, 6));
    EXPECT_FALSE(contains(project, 7));
}

TEST(DeleteClipsCommand, rippleOnEachKindOfTrack)
{
    struct Case {
        const char* name;
        TimelineClip removed;
        TimelineClip later;
        double expected;
    };
    const Case cases[] = {
        { "music, same layer", timelineClip(1, TrackKind::music, 10, 3, 1),
            timelineClip(2, TrackKind::music, 12.9995, 1, 1), 9.9995 },
        { "music, other layer", timelineClip(1, TrackKind::music, 10, 3, 1),
            timelineClip(2, TrackKind::music, 14, 1, 0), 14 },
        { "camera keeps its gap", timelineClip(1, TrackKind::camera, 10, 3), timelineClip(2, TrackKind::camera, 14, 1),
            14 },
        { "key display, every layer", timelineClip(1, TrackKind::keyDisplay, 10, 3, 0),
            timelineClip(2, TrackKind::keyDisplay, 14, 1, 2), 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = projectWith({ c.removed, c.later });
        deletion({ c.removed.id }, true)->execute(project);
        EXPECT_DOUBLE_EQ(startOf(project, 2), c.expected);
    }

    // Undo after a ripple that moved a clip into the removed span puts everything back.
    const VelotrineProject music = projectWith({ timelineClip(1, TrackKind::music, 0, 2),
        timelineClip(2, TrackKind::music, 5, 1), timelineClip(3, TrackKind::music, 10, 1) });
    VelotrineProject project = music;
    auto command = deletion({ clipId(1), clipId(2) }, true);
    command->execute(project);
    EXPECT_EQ(startOf(project, 3), 7);
    command->undo(project);
    EXPECT_EQ(project.timeline.clips, music.timeline.clips);
}

TEST(DeleteClipsCommand, rippleUndoPutsBackWhatTheRippleMoved)
{
    struct Case {
        const char* name;
        QList<TimelineClip> clips;
        int removed;
        bool linkage;
        std::vector<std::pair<int, double>> startsAfter; // clip, start after the ripple
        std::vector<int> gone; // clips deleted with the removed one
    };
    const Case cases[] = {
        // The later clip overlaps the removed one: the ripple takes it from 11 s to 8 s, before
        // the removed clip's own start, where shifting the lane back from 10 s misses it.
        { "a clip overlapping the removed one",
            { timelineClip(1, TrackKind::music, 10, 3), timelineClip(2, TrackKind::music, 11, 1),
                timelineClip(3, TrackKind::music, 20, 1) },
            1, true, { { 2, 8 }, { 3, 17 } }, {} },
        // Without main linkage the webcam recorded with the main picture stays, and the
        // companion tracks do not move.
        { "a main picture with main linkage off",
            { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10, 10), numberedScreenClip(3, 20, 10, 20),
                timelineClip(4, TrackKind::camera, 10, 10), timelineClip(5, TrackKind::microphone, 25, 2),
                timelineClip(6, TrackKind::music, 22, 1) },
            2, false, { { 3, 10 }, { 4, 10 }, { 5, 25 }, { 6, 22 } }, {} },
        { "the same with main linkage on",
            { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10, 10), numberedScreenClip(3, 20, 10, 20),
                timelineClip(4, TrackKind::camera, 10, 10), timelineClip(5, TrackKind::microphone, 25, 2),
                timelineClip(6, TrackKind::music, 22, 1) },
            2, true, { { 3, 10 }, { 5, 15 }, { 6, 22 } }, { 4 } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const VelotrineProject before = projectWith(entry.clips, { zoomBlock(1, 12, 14), zoomBlock(2, 24, 26) });
        VelotrineProject project = before;
        auto command = deletion({ clipId(entry.removed) }, true, entry.linkage);
        command->execute(project);
        EXPECT_FALSE(contains(project, entry.removed));
        for (const auto& [clip, start] : entry.startsAfter)
            EXPECT_DOUBLE_EQ(startOf(project, clip), start) << clip;
        for (const int clip : entry.gone)
            EXPECT_FALSE(contains(project, clip)) << clip;
        command->undo(project);
        EXPECT_EQ(project.timeline.clips, before.timeline.clips);
        EXPECT_EQ(project.timeline, before.timeline);
    }
}

TEST(DeleteClipsCommand, freezeFramesNoClipUsesMoveToTheTrash_andComeBackOnUndo)
{
    QTemporaryDir package;
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Media/Freeze")));
    const QString still = package.filePath(QStringLiteral("Media/Freeze/still.png"));
    QFile file(still);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();

    MediaReference freeze;
    freeze.id = clipId(70);
    freeze.relativePath = QStringLiteral("Media/Freeze/still.png");
    MediaReference kept;
    kept.id = clipId(71);
    kept.relativePath = QStringLiteral("Media/Freeze/other.png");
    TimelineClip frozen = timelineClip(2, TrackKind::screen, 10, 2, 0, ClipKind::freezeFrame);
    frozen.mediaID = freeze.id;
    VelotrineProject before = projectWith({ numberedScreenClip(1, 0, 10), frozen });
    before.media = { freeze, kept };
    before.canvas.backgroundMediaID = kept.id; // the background keeps its still in use

    VelotrineProject project = before;
    auto command = deletion({ clipId(2) }, false, false, package.path());
    command->execute(project);
    EXPECT_EQ(project.media, QList<MediaReference> { kept });
    EXPECT_FALSE(QFile::exists(still));
    ASSERT_EQ(command->freezeSweep().trashed.size(), 1);
    EXPECT_TRUE(QFile::exists(command->freezeSweep().trashed.value(freeze.id)));
    EXPECT_TRUE(
        command->freezeSweep().trashed.value(freeze.id).endsWith(uuidString(freeze.id) + QStringLiteral("_still.png")));

    command->undo(project);
    EXPECT_TRUE(QFile::exists(still));
    EXPECT_EQ(project.timeline, before.timeline);
    EXPECT_EQ(project.media, (QList<MediaReference> { kept, freeze })); // catalogue in path order
}

TEST(TimelineRipple, packLaneFully_andCloseInterClipGaps)
{
    const VelotrineProject lane
        = projectWith({ timelineClip(1, TrackKind::music, 3, 2), timelineClip(2, TrackKind::music, 4, 1) });
    VelotrineProject packed = lane;
    TimelineRipple::packLaneFully(packed, TrackKind::music, 0);
    EXPECT_EQ(startOf(packed, 1), 0);
    EXPECT_EQ(startOf(packed, 2), 2);
    VelotrineProject closed = lane;
    TimelineRipple::closeInterClipGaps(closed, TrackKind::music, 0);
    EXPECT_EQ(closed.timeline.clips, lane.timeline.clips); // the second overlaps the first

    VelotrineProject zeroLength
        = projectWith({ timelineClip(1, TrackKind::music, 3, 0), timelineClip(2, TrackKind::music, 9, 1) });
    TimelineRipple::packLaneFully(zeroLength, TrackKind::music, std::nullopt);
    EXPECT_DOUBLE_EQ(startOf(zeroLength, 2), 0.001);

    TimelineClip group = timelineClip(3, TrackKind::overlays, 6, 2, 0, ClipKind::group);
    TimelineClip member = timelineClip(4, TrackKind::overlays, 7, 1, 0, ClipKind::overlay);
    member.parentID = group.id;
    VelotrineProject gaps = projectWith({ timelineClip(1, TrackKind::overlays, 0, 2), group, member });
    TimelineRipple::closeInterClipGaps(gaps, TrackKind::overlays, 0);
    EXPECT_EQ(startOf(gaps, 3), 2);
    EXPECT_EQ(startOf(gaps, 4), 3); // carried by its group
}

TEST(TimelineRipple, removedScreenSpansAroundThePlayhead)
{
    const VelotrineProject project = projectWith(
        { numberedScreenClip(1, 0, 10), numberedScreenClip(2, 10, 10), timelineClip(3, TrackKind::music, 0, 20) });
    const QSet<QUuid> all { clipId(1), clipId(2), clipId(3) };
    using Span = TimelineRipple::Span;
    EXPECT_EQ(
        TimelineRipple::removedScreenSpansBeforePlayhead(project, all, 14), (QList<Span> { { 0, 10 }, { 10, 4 } }));
    EXPECT_EQ(TimelineRipple::removedScreenSpansAfterPlayhead(project, all, 14), (QList<Span> { { 14, 6 } }));
    EXPECT_EQ(TimelineRipple::removedScreenSpansAfterPlayhead(project, all, 9.9995), (QList<Span> { { 10, 10 } }));
    EXPECT_TRUE(TimelineRipple::removedScreenSpansBeforePlayhead(project, {}, 14).isEmpty());
}

} // namespace
} // namespace velotrine
