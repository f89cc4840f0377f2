#include "Core/Commands/AddShapeClipCommand.h"
#include "Core/Commands/AddTextClipCommand.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineClip& onlyNew(const VelotrineProject& project, const std::optional<QUuid>& id)
{
    EXPECT_TRUE(id.has_value());
    return *CommandSupport::findClip(project.timeline.clips, *id);
}

TEST(AddTextClipCommand, aSubtitleSitsAtTheBottom_0_78Wide_onTheCaptionsTrack)
{
    test::EditHarness harness(test::projectWith({ test::numberedScreenClip(1, 0, 10) }));
    const auto command = std::make_shared<AddTextClipCommand>(
        AddTextClipCommand::Role::subtitle, MediaTime(2), MediaTime(3), std::nullopt, std::nullopt);
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const TimelineClip& clip = onlyNew(harness.project(), command->createdID());
    EXPECT_EQ(clip.track, TrackKind::captions);
    EXPECT_EQ(clip.kind, ClipKind::caption);
    EXPECT_EQ(clip.label, QStringLiteral("Subtitle"));
    EXPECT_EQ(clip.duration, MediaTime(3));
    EXPECT_DOUBLE_EQ(clip.transform.width, 0.78);
    const TextClipStyle::AnchorPoint bottom = TextClipStyle::anchorCenter(
        TextClipStyle::CanvasAnchor::bottom, clip.transform.width, clip.transform.height, 0);
    EXPECT_DOUBLE_EQ(clip.transform.x, bottom.x);
    EXPECT_DOUBLE_EQ(clip.transform.y, bottom.y);
    EXPECT_GT(clip.transform.y, 0.5);
    EXPECT_EQ(harness.stack().log().last().name, QStringLiteral("AddSubtitle"));
}

TEST(AddTextClipCommand, aTitleInAnOpenGroupTakesALaneOfItsScope_andRedoKeepsItsId)
{
    TimelineClip group = timelineClip(1, TrackKind::overlays, 0, 10, 0, ClipKind::group);
    TimelineClip inside = timelineClip(2, TrackKind::overlays, 0, 10, 4, ClipKind::overlay);
    inside.parentID = group.id;
    const VelotrineProject project
        = test::projectWith({ group, inside, timelineClip(3, TrackKind::overlays, 0, 10, 7, ClipKind::overlay) });
    test::EditHarness harness(project);
    const auto command = std::make_shared<AddTextClipCommand>(
        AddTextClipCommand::Role::title, MediaTime(1), MediaTime(3), std::nullopt, group.id);
    ASSERT_EQ(harness.perform(command), std::nullopt);
    const QUuid first = *command->createdID();
    // The lane as the command chose it, before the lane repair renumbers the scope.
    VelotrineProject direct = project;
    AddTextClipCommand(AddTextClipCommand::Role::title, MediaTime(1), MediaTime(3), std::nullopt, group.id)
        .execute(direct);
    const TimelineClip& title = direct.timeline.clips.last().kind == ClipKind::title
        ? direct.timeline.clips.last()
        : *std::find_if(direct.timeline.clips.cbegin(), direct.timeline.clips.cend(),
            [](const TimelineClip& c) { return c.kind == ClipKind::title; });
    EXPECT_EQ(title.parentID, group.id);
    EXPECT_EQ(title.layerIndex, project.timeline.nextLayerIndex(TrackKind::overlays, group.id, std::nullopt));
    EXPECT_EQ(title.kind, ClipKind::title);
    EXPECT_EQ(onlyNew(harness.project(), first).parentID, group.id);
    const VelotrineProject before = test::EditHarness(project).project();
    ASSERT_EQ(harness.undo(), std::nullopt);
    const QList<TimelineClip> undone = harness.timeline().clips;
    ASSERT_EQ(harness.redo(), std::nullopt);
    EXPECT_EQ(*command->createdID(), first);
    EXPECT_TRUE(CommandSupport::findClip(harness.timeline().clips, first));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, undone);
    EXPECT_EQ(undone, before.timeline.clips);
}

TEST(AddShapeClipCommand, posesNamesAndLabels)
{
    ShapeClipStyle circle = ShapeClipStyle::solid(ShapeClipStyle::Kind::circle);
    ShapeClipStyle blur = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    blur.blurRadius = 4;
    blur.cornerRadius = 10;
    ShapeClipStyle pen = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    pen.blurRadius = 1;
    pen.pathPoints = { PathPoint {}, PathPoint { 1, 1, {}, {} } };
    const LayerTransform given = test::layerBox(0.1, 0.2, 0.3, 0.4);
    struct Row {
        const char* name;
        ShapeClipStyle style;
        std::optional<LayerTransform> transform;
        ClipKind kind;
        QString commandName;
        QString label;
        LayerTransform pose;
    };
    LayerTransform circlePose = LayerTransform::identity;
    circlePose.width = 0.22;
    circlePose.height = 0.22 * 1080 / 1920;
    circlePose.aspectLocked = true;
    circlePose.maskShape = LayerTransform::MaskShape::circle;
    circlePose.cornerRadius = 0;
    LayerTransform blurPose = LayerTransform::identity;
    blurPose.y = 0.48;
    blurPose.width = 0.42;
    blurPose.height = 0.08;
    blurPose.maskShape = LayerTransform::MaskShape::rounded;
    blurPose.cornerRadius = 0.8;
    const Row rows[] = {
        { "circle", circle, std::nullopt, ClipKind::shape, QStringLiteral("AddShape"), QStringLiteral("Circle"),
            circlePose },
        { "privacy blur", blur, std::nullopt, ClipKind::shape, QStringLiteral("AddPrivacyBlur"), QStringLiteral("Blur"),
            blurPose },
        { "pen path", pen, given, ClipKind::path, QStringLiteral("AddPenPath"), QStringLiteral("Pen"), given },
        { "given pose", circle, given, ClipKind::shape, QStringLiteral("AddShape"), QStringLiteral("Circle"), given },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VelotrineProject project = test::projectWith({});
        project.canvas.width = 1080;
        project.canvas.height = 1920;
        test::EditHarness harness(project);
        const auto command = std::make_shared<AddShapeClipCommand>(
            row.style, MediaTime(1), MediaTime(4), row.transform, row.kind, std::nullopt, std::nullopt);
        ASSERT_EQ(harness.perform(command), std::nullopt);
        const TimelineClip& clip = onlyNew(harness.project(), command->createdID());
        EXPECT_EQ(command->name(), row.commandName);
        EXPECT_EQ(clip.label, row.label);
        EXPECT_EQ(clip.kind, row.kind);
        EXPECT_EQ(clip.track, TrackKind::overlays);
        EXPECT_EQ(clip.shapeStyle, row.style);
        EXPECT_NEAR(clip.transform.height, row.pose.height, 1e-12);
        LayerTransform pose = clip.transform;
        pose.height = row.pose.height;
        EXPECT_EQ(pose, row.pose);
    }
}

TEST(AddShapeClipCommand, durationAndPointLimits)
{
    ShapeClipStyle pen = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    pen.pathPoints = { PathPoint {} };
    const ShapeClipStyle rectangle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    const auto failure = [](const ShapeClipStyle& style, double duration) {
        return test::validationFailure(AddShapeClipCommand(style, MediaTime(0), MediaTime(duration), std::nullopt,
                                           ClipKind::shape, std::nullopt, std::nullopt),
            test::projectWith({}));
    };
    EXPECT_EQ(failure(rectangle, 0.19), QStringLiteral("Shape duration too short"));
    EXPECT_EQ(failure(rectangle, 0.2), std::nullopt);
    EXPECT_EQ(failure(pen, 1), QStringLiteral("Pen path needs at least 2 points"));
    pen.pathPoints.append(PathPoint { 1, 0, {}, {} });
    EXPECT_EQ(failure(pen, 1), std::nullopt);
}

} // namespace
} // namespace velotrine
