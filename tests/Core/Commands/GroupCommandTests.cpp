#include "Core/Commands/GroupClipsCommand.h"
#include "Core/Commands/UngroupClipsCommand.h"
#include "Core/Commands/UseAsMaskCommand.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;
using enum TrackKind;

const TimelineClip& created(const VelotrineProject& project, const std::optional<QUuid>& id)
{
    EXPECT_TRUE(id.has_value());
    return *CommandSupport::findClip(project.timeline.clips, id.value_or(QUuid()));
}

TEST(GroupClipsCommand, membersSpanAndTrack)
{
    TimelineClip nested = timelineClip(9, images, 0, 1, 0, ClipKind::image);
    nested.parentID = clipId(50);
    struct Row {
        const char* name;
        QList<TimelineClip> clips;
        QList<int> selected;
        std::optional<QString> failure;
        TrackKind track = overlays;
        double start = 0;
        double duration = 0;
        std::int64_t lane = 0;
    };
    const Row rows[] = {
        { "a visual clip and music",
            { timelineClip(1, overlays, 0, 2, 0, ClipKind::overlay), timelineClip(2, music, 0, 2, 0, ClipKind::music) },
            { 1, 2 }, QStringLiteral("Select two or more layers to compound") },
        { "the first clip's scope only",
            { timelineClip(50, images, 0, 9, 0, ClipKind::group), nested,
                timelineClip(3, images, 2, 1, 0, ClipKind::image) },
            { 9, 3 }, QStringLiteral("Select two or more layers to compound") },
        { "span",
            { timelineClip(1, images, 2, 1, 0, ClipKind::image), timelineClip(2, images, 5, 0.1, 1, ClipKind::image) },
            { 1, 2 }, std::nullopt, images, 2, 3.1, 0 },
        { "all at 4 s with no length",
            { timelineClip(1, images, 4, 0, 0, ClipKind::image), timelineClip(2, images, 4, 0, 1, ClipKind::image) },
            { 1, 2 }, std::nullopt, images, 4, 0.2, 0 },
        { "title and caption",
            { timelineClip(1, overlays, 0, 2, 2, ClipKind::title),
                timelineClip(2, captions, 0, 2, 0, ClipKind::caption) },
            { 1, 2 }, std::nullopt, captions, 0, 2, 0 },
        { "an overlay before an image",
            { timelineClip(1, overlays, 0, 2, 1, ClipKind::overlay),
                timelineClip(2, images, 1, 2, 0, ClipKind::image) },
            { 1, 2 }, std::nullopt, overlays, 0, 3, 1 },
        { "a screen clip", { timelineClip(1, overlays, 0, 2, 0, ClipKind::overlay), timelineClip(2, screen, 0, 2, 2) },
            { 1, 2 }, std::nullopt, screen, 0, 2, 2 },
        { "a camera",
            { timelineClip(1, overlays, 0, 2, 3, ClipKind::overlay),
                timelineClip(2, camera, 0, 2, 0, ClipKind::cameraVideo) },
            { 1, 2 }, std::nullopt, camera, 0, 2, 0 },
        { "images on overlays over images lanes 0 and 2",
            { timelineClip(1, overlays, 0, 2, 0, ClipKind::image), timelineClip(2, overlays, 0, 2, 1, ClipKind::image),
                timelineClip(3, images, 5, 1, 0, ClipKind::image), timelineClip(4, images, 5, 1, 2, ClipKind::image) },
            { 1, 2 }, std::nullopt, images, 0, 2, 3 },
        { "images on overlays alone",
            { timelineClip(1, overlays, 0, 2, 0, ClipKind::image),
                timelineClip(2, overlays, 0, 2, 1, ClipKind::image) },
            { 1, 2 }, std::nullopt, images, 0, 2, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<QUuid> ids;
        for (int n : row.selected)
            ids.append(clipId(n));
        const VelotrineProject project = test::projectWith(row.clips);
        GroupClipsCommand command(ids);
        EXPECT_EQ(test::validationFailure(command, project), row.failure);
        if (row.failure)
            continue;
        VelotrineProject grouped = project;
        command.execute(grouped);
        const TimelineClip& group = created(grouped, command.createdGroupID());
        EXPECT_EQ(group.track, row.track);
        EXPECT_DOUBLE_EQ(group.start.seconds, row.start);
        EXPECT_NEAR(group.duration.seconds, row.duration, 1e-9);
        EXPECT_EQ(group.layerIndex, row.lane);
        EXPECT_EQ(group.label, QStringLiteral("Compound"));
        EXPECT_FALSE(group.clipsToBounds);
        for (int n : row.selected)
            EXPECT_EQ(clipNamed(grouped.timeline.clips, n).parentID, group.id);
    }
}

// An image I on images#0 (listed first) and overlays Q, O and P on lanes 0, 1 and 2, all at
// 2-4 s: grouping I and O takes O out of the top-level overlays lanes, and the lane repair
// renumbers P. Undo must put all four back.
TEST(GroupClipsCommand, undoRestoresTheLanesTheRepairRenumbered_andRedoMakesTheSameGroup)
{
    const VelotrineProject project = test::projectWith({ timelineClip(1, images, 2, 2, 0, ClipKind::image),
        timelineClip(2, overlays, 2, 2, 0, ClipKind::overlay), timelineClip(3, overlays, 2, 2, 1, ClipKind::overlay),
        timelineClip(4, overlays, 2, 2, 2, ClipKind::overlay) });
    test::EditHarness harness(project);
    const auto command = std::make_shared<GroupClipsCommand>(QList<QUuid> { clipId(1), clipId(3) });
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const QUuid first = *command->createdGroupID();
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(*command->createdGroupID(), first);
    EXPECT_TRUE(CommandSupport::findClip(harness.timeline().clips, first));
}

TEST(UngroupClipsCommand, seatsTheChildren_andUndoGivesBackTheirLanesAndPoses)
{
    TimelineClip group = timelineClip(1, screen, 0, 10, 0, ClipKind::group);
    group.transform = test::layerBox(0.3, 0.4, 0.5, 0.5);
    TimelineClip neutral = timelineClip(2, screen, 0, 5, 0);
    neutral.transform.opacity = 0.5;
    TimelineClip moved = timelineClip(3, screen, 6, 2, 0);
    moved.transform.x = 0.50011;
    TimelineClip overlayA = timelineClip(4, overlays, 1, 3, 0, ClipKind::overlay);
    TimelineClip overlayB = timelineClip(5, overlays, 2, 3, 0, ClipKind::overlay);
    TimelineClip zeroLength = timelineClip(6, overlays, 8, 0, 0, ClipKind::overlay);
    TimelineClip inner = timelineClip(7, images, 0, 5, 0, ClipKind::group);
    TimelineClip innerMember = timelineClip(8, images, 0, 5, 0, ClipKind::image);
    innerMember.parentID = inner.id;
    for (TimelineClip* child : { &neutral, &moved, &overlayA, &overlayB, &zeroLength, &inner })
        child->parentID = group.id;
    const TimelineClip fixedOuter = timelineClip(9, overlays, 0, 10, 0, ClipKind::overlay);
    const TimelineClip fixedAtEight = timelineClip(10, overlays, 7.9995, 1, 1, ClipKind::overlay);
    const VelotrineProject project = test::projectWith(
        { group, neutral, moved, overlayA, overlayB, zeroLength, inner, innerMember, fixedOuter, fixedAtEight });

    test::EditHarness harness(project);
    ASSERT_EQ(harness.perform(std::make_shared<UngroupClipsCommand>(group.id)), std::nullopt);
    const QList<TimelineClip>& clips = harness.timeline().clips;
    EXPECT_FALSE(CommandSupport::findClip(clips, group.id));
    LayerTransform posed = group.transform;
    posed.opacity = 0.5;
    EXPECT_EQ(clipNamed(clips, 2).transform, posed);
    EXPECT_EQ(clipNamed(clips, 3).transform, moved.transform);
    EXPECT_EQ(clipNamed(clips, 4).layerIndex, 1);
    EXPECT_EQ(clipNamed(clips, 5).layerIndex, 2);
    EXPECT_EQ(clipNamed(clips, 6).layerIndex, 0) << "1 ms long, it overlaps the outer clip by no more than 1 ms";
    EXPECT_EQ(clipNamed(clips, 7).parentID, std::nullopt);
    EXPECT_EQ(clipNamed(clips, 8).parentID, inner.id);

    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    EXPECT_EQ(harness.perform(std::make_shared<UngroupClipsCommand>(clipId(2))), QStringLiteral("Group not found"));
}

TEST(UseAsMaskCommand, theTopShapeBecomesTheMask)
{
    TimelineClip rectangle = timelineClip(1, overlays, 1, 2, 3, ClipKind::shape);
    rectangle.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    TimelineClip lower = timelineClip(2, overlays, 1, 2, 1, ClipKind::shape);
    lower.shapeStyle = rectangle.shapeStyle;
    TimelineClip upper = timelineClip(3, overlays, 1, 2, 2, ClipKind::shape);
    upper.shapeStyle = rectangle.shapeStyle;
    TimelineClip twin = timelineClip(4, overlays, 1, 2, 2, ClipKind::shape);
    twin.shapeStyle = rectangle.shapeStyle;
    struct Row {
        const char* name;
        QList<TimelineClip> clips;
        QList<int> selected;
        int mask;
        std::int64_t maskLayer;
        TrackKind track;
        std::int64_t groupLane;
    };
    const Row rows[] = {
        { "a rectangle over the screen", { test::numberedScreenClip(5, 1, 2), rectangle }, { 1, 5 }, 1, 4, screen, 4 },
        { "the higher of two shapes", { timelineClip(6, broll, 1, 2, 0, ClipKind::broll), lower, upper }, { 6, 2, 3 },
            3, 3, broll, 3 },
        { "the earlier on a tie", { upper, twin, timelineClip(6, overlays, 1, 2, 0, ClipKind::overlay) }, { 3, 4, 6 },
            3, 3, overlays, 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<QUuid> ids;
        for (int n : row.selected)
            ids.append(clipId(n));
        const VelotrineProject project = test::projectWith(row.clips);
        test::EditHarness harness(project);
        const auto command = std::make_shared<UseAsMaskCommand>(ids);
        ASSERT_EQ(harness.perform(command), std::nullopt);
        // Lanes as the command set them, before the lane repair renumbers the scopes.
        VelotrineProject direct = project;
        UseAsMaskCommand(ids).execute(direct);
        const TimelineClip& group = *std::find_if(direct.timeline.clips.cbegin(), direct.timeline.clips.cend(),
            [](const TimelineClip& c) { return c.isMaskGroup; });
        EXPECT_EQ(group.label, QStringLiteral("Mask group"));
        EXPECT_TRUE(group.isMaskGroup);
        EXPECT_TRUE(group.clipsToBounds);
        EXPECT_EQ(group.track, row.track);
        EXPECT_EQ(group.layerIndex, row.groupLane);
        EXPECT_EQ(clipNamed(direct.timeline.clips, row.mask).layerIndex, row.maskLayer);
        for (const TimelineClip& clip : row.clips) {
            EXPECT_EQ(CommandSupport::findClip(direct.timeline.clips, clip.id)->parentID, group.id);
            if (clip.id != clipId(row.mask)) {
                EXPECT_EQ(CommandSupport::findClip(direct.timeline.clips, clip.id)->layerIndex, clip.layerIndex);
            }
        }
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    }
}

TEST(UseAsMaskCommand, failuresAndTheShortestGroup)
{
    TimelineClip shape = timelineClip(1, overlays, 1, 0.1, 1, ClipKind::shape);
    shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse);
    const VelotrineProject project = test::projectWith({ shape, timelineClip(2, images, 1, 0.1, 0, ClipKind::image),
        timelineClip(3, images, 1, 0.1, 1, ClipKind::image) });
    EXPECT_EQ(test::validationFailure(UseAsMaskCommand({ clipId(2), clipId(3) }), project),
        QStringLiteral("Select a shape to use as the mask"));
    EXPECT_EQ(test::validationFailure(UseAsMaskCommand({ clipId(1) }), project),
        QStringLiteral("Select a mask shape and at least one layer to clip"));
    VelotrineProject masked = project;
    UseAsMaskCommand command({ clipId(1), clipId(2) });
    command.execute(masked);
    const TimelineClip& group = created(masked, command.createdGroupID());
    EXPECT_DOUBLE_EQ(group.start.seconds, 1);
    EXPECT_DOUBLE_EQ(group.duration.seconds, 0.2);
}

} // namespace
} // namespace velotrine
