#include "Core/Commands/RippleDeleteAfterPlayheadCommand.h"
#include "Core/Commands/RippleDeleteBeforePlayheadCommand.h"
#include "Core/Media/PackageTrash.h"

#include "EditHarness.h"
#include "TestPackage.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;
using Side = PlayheadRipple::Side;

std::shared_ptr<EditorCommand> trim(
    Side side, double at, QSet<QUuid> ids, bool ripple = false, std::optional<QString> package = std::nullopt)
{
    if (side == Side::before)
        return std::make_shared<RippleDeleteBeforePlayheadCommand>(
            MediaTime(at), std::move(ids), ripple, package, std::set<TrackKind> {});
    return std::make_shared<RippleDeleteAfterPlayheadCommand>(
        MediaTime(at), std::move(ids), ripple, package, std::set<TrackKind> {});
}

TEST(PlayheadRipple, keptPartsOfAStraddlingClip)
{
    TimelineClip fast = test::numberedScreenClip(1, 2, 4, 0, 2);
    TimelineClip reversed = test::numberedScreenClip(2, 2, 4, 10);
    reversed.isReversed = true;
    struct Row {
        const char* name;
        TimelineClip clip;
        double at;
        Side removed;
        std::optional<std::tuple<double, double, double>> kept; // start, duration, sourceIn
    };
    const Row rows[] = {
        { "left trim at speed 2", fast, 3, Side::before, std::tuple { 3.0, 3.0, 2.0 } },
        { "a 0.04 s remainder", fast, 5.96, Side::before, std::nullopt },
        { "reversed, left trim", reversed, 3, Side::before, std::tuple { 3.0, 3.0, 10.0 } },
        { "reversed, right trim", reversed, 3, Side::after, std::tuple { 2.0, 1.0, 13.0 } },
        { "right trim keeps the source", fast, 3, Side::after, std::tuple { 2.0, 1.0, 0.0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<TimelineClip> kept = PlayheadRipple::keptPart(row.clip, row.at, row.removed);
        ASSERT_EQ(kept.has_value(), row.kept.has_value());
        if (!kept)
            continue;
        const auto [start, duration, sourceIn] = *row.kept;
        EXPECT_NEAR(kept->start.seconds, start, 1e-9);
        EXPECT_NEAR(kept->duration.seconds, duration, 1e-9);
        EXPECT_NEAR(kept->sourceIn.seconds, sourceIn, 1e-9);
    }
}

TEST(PlayheadRipple, selectionTrims)
{
    const VelotrineProject project = test::projectWith({ timelineClip(1, TrackKind::music, 2, 4, 0, ClipKind::music),
        timelineClip(2, TrackKind::music, 8, 2, 0, ClipKind::music),
        timelineClip(3, TrackKind::music, 4.9995, 0.0008, 1, ClipKind::music) });
    struct Row {
        const char* name;
        Side side;
        QList<int> ids;
        std::optional<QString> failure;
        QList<int> gone;
    };
    const Row rows[] = {
        { "after the playhead, left trim", Side::before, { 2 },
            QStringLiteral("Selection has nothing before the playhead"), {} },
        { "after the playhead, right trim", Side::after, { 1, 2 }, std::nullopt, { 2 } },
        { "within 0.001 s of the playhead, left", Side::before, { 1, 3 }, std::nullopt, {} },
        { "before the playhead, right trim", Side::after, { 3 },
            QStringLiteral("Selection has nothing after the playhead"), {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QSet<QUuid> ids;
        for (int n : row.ids)
            ids.insert(clipId(n));
        // Straight on the project: the lane repair would drop the 0.8 ms clip.
        VelotrineProject edited = project;
        const std::shared_ptr<EditorCommand> command = trim(row.side, 5, ids, true);
        EXPECT_EQ(test::validationFailure(*command, edited), row.failure);
        if (row.failure)
            continue;
        command->execute(edited);
        for (int n : row.gone)
            EXPECT_FALSE(CommandSupport::findClip(edited.timeline.clips, clipId(n))) << n;
        EXPECT_EQ(clipNamed(edited.timeline.clips, 3), project.timeline.clips[2]) << "neither side touches it";
        if (!row.gone.contains(2)) {
            EXPECT_EQ(clipNamed(edited.timeline.clips, 2).start.seconds, 8) << "music gets no gap closing";
        }
        command->undo(edited);
        EXPECT_EQ(edited.timeline.clips, project.timeline.clips);
    }
    EXPECT_EQ(trim(Side::before, 5, { clipId(1) })->name(), QStringLiteral("TrimSelectionBeforePlayhead"));
    EXPECT_EQ(trim(Side::after, 5, { clipId(1) })->name(), QStringLiteral("TrimSelectionAfterPlayhead"));
    EXPECT_EQ(trim(Side::before, 5, {})->name(), QStringLiteral("DeleteBeforePlayhead"));
    EXPECT_EQ(trim(Side::after, 5, {})->name(), QStringLiteral("DeleteAfterPlayhead"));
    test::EditHarness early(project);
    EXPECT_EQ(early.perform(trim(Side::before, 0.05, {})), QStringLiteral("Nothing before the playhead to delete"));
    EXPECT_EQ(early.perform(trim(Side::after, 9.96, {})), QStringLiteral("Nothing after the playhead to delete"));
}

TEST(PlayheadRipple, wholeTimelineTrims)
{
    VelotrineProject project = test::projectWith(
        { timelineClip(1, TrackKind::overlays, 8, 4, 0, ClipKind::overlay),
            timelineClip(2, TrackKind::images, 10.0005, 0.9995, 0, ClipKind::image),
            timelineClip(3, TrackKind::music, 3, 2, 0, ClipKind::music), test::numberedScreenClip(4, 0, 20) },
        { test::zoomBlock(1, 9.9, 10.1), test::zoomBlock(2, 9.7, 12), test::zoomBlock(3, 14, 16) });
    project.timeline.lockedLanes = { TimelineLane { TrackKind::music, 0 }.id() };

    test::EditHarness left(project);
    ASSERT_EQ(left.perform(trim(Side::before, 10, {})), std::nullopt);
    EXPECT_EQ(left.stack().log().last().name, QStringLiteral("DeleteBeforePlayhead"));
    const QList<TimelineClip>& clips = left.timeline().clips;
    EXPECT_NEAR(clipNamed(clips, 1).start.seconds, 0, 1e-9);
    EXPECT_NEAR(clipNamed(clips, 1).duration.seconds, 2, 1e-9);
    EXPECT_NEAR(clipNamed(clips, 2).start.seconds, 0.0005, 1e-9);
    EXPECT_EQ(clipNamed(clips, 3).start.seconds, 3) << "a locked lane stays";
    QList<QUuid> zoomIDs;
    for (const ZoomBlock& zoom : left.timeline().zooms)
        zoomIDs.append(zoom.id);
    EXPECT_FALSE(zoomIDs.contains(clipId(1001)));

    VelotrineProject rightProject = project;
    rightProject.timeline.zooms = { test::zoomBlock(2, 9.7, 12), test::zoomBlock(4, 9.9, 12) };
    test::EditHarness right(rightProject);
    ASSERT_EQ(right.perform(trim(Side::after, 10, {})), std::nullopt);
    ASSERT_EQ(right.timeline().zooms.size(), 1);
    EXPECT_TRUE(test::hasRange(right.timeline().zooms[0], 9.7, 10));
    ASSERT_EQ(right.undo(), std::nullopt);
    EXPECT_EQ(right.timeline().zooms, rightProject.timeline.zooms);
}

TEST(PlayheadRipple, aFreezeStillTrimmedAwayGoesToTheTrash_andComesBackOnUndo)
{
    test::TestPackage package;
    package.write(QStringLiteral("Media/Freeze/still.png"), "png");
    TimelineClip freeze = timelineClip(1, TrackKind::screen, 2, 2, 0, ClipKind::freezeFrame);
    freeze.mediaID = clipId(801);
    VelotrineProject project = test::projectWith({ freeze, test::numberedScreenClip(2, 4, 6) });
    project.media = { test::mediaEntry(clipId(801), QStringLiteral("Media/Freeze/still.png")) };
    test::EditHarness harness(project);
    ASSERT_EQ(harness.perform(trim(Side::before, 5, { clipId(1), clipId(2) }, false, package.path())), std::nullopt);
    EXPECT_TRUE(harness.project().media.isEmpty());
    EXPECT_EQ(package.read(PackageTrash::relativePath(clipId(801), QStringLiteral("still.png"))), "png");
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().media, project.media);
    EXPECT_EQ(package.read(QStringLiteral("Media/Freeze/still.png")), "png");
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
}

} // namespace
} // namespace velotrine
