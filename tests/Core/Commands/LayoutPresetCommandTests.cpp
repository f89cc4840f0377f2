#include "Core/Commands/ApplyCompositionLayoutCommand.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;
using P = CompositionLayoutPreset;

// A 4:3 canvas, so that the fallbacks (the canvas aspect, 16:9) differ.
constexpr double kLandscape = 1440.0 / 1080.0;

CompositionLayout::Frames framesFor(P preset, std::optional<double> second = std::nullopt, double camera = 16.0 / 9)
{
    return CompositionLayout::frames(preset, kLandscape, { kLandscape, second, camera });
}

TEST(ApplyCompositionLayoutCommand, choosesThePicturesAtThePlayhead)
{
    TimelineClip member = test::numberedScreenClip(1, 8, 4);
    TimelineClip group = timelineClip(2, TrackKind::screen, 8, 4, 3, ClipKind::group);
    member.parentID = group.id;
    TimelineClip endsJustBefore = timelineClip(3, TrackKind::screen, 5, 4.999, 2);
    TimelineClip elsewhere = test::numberedScreenClip(4, 20, 4);
    TimelineClip upper = timelineClip(5, TrackKind::screen, 9, 3, 4);
    TimelineClip cameraClip = timelineClip(6, TrackKind::camera, 0, 30, 0, ClipKind::cameraVideo);
    cameraClip.mediaID = clipId(900);
    MediaReference sizeless;
    sizeless.id = clipId(900);
    sizeless.relativePath = QStringLiteral("Media/camera.mov");
    TimelineClip broll = timelineClip(7, TrackKind::broll, 0, 30, 0, ClipKind::broll);

    struct Row {
        const char* name;
        QList<TimelineClip> clips;
        P preset;
        QHash<int, LayerTransform> posed; // every other clip keeps its pose
    };
    const Row rows[] = {
        { "a lone screen clip away from the playhead", { elsewhere }, P::soloCenter,
            { { 4, framesFor(P::soloCenter).screen } } },
        { "grouped is not at the playhead, ending 0.001 s before is", { member, group, endsJustBefore, elsewhere },
            P::soloCenter, { { 3, framesFor(P::soloCenter).screen } } },
        { "lane 1 is the second picture", { endsJustBefore, upper }, P::duoSideBySide,
            { { 3, framesFor(P::duoSideBySide).screen }, { 5, *framesFor(P::duoSideBySide).broll } } },
        { "a camera in the b-roll slot is posed once", { endsJustBefore, cameraClip }, P::stackedRight,
            { { 3, framesFor(P::stackedRight).screen }, { 6, *framesFor(P::stackedRight).broll } } },
        { "a camera of unknown size is 16:9", { endsJustBefore, broll, cameraClip }, P::stackedRight,
            { { 3, framesFor(P::stackedRight).screen }, { 7, *framesFor(P::stackedRight).broll },
                { 6,
                    ApplyCompositionLayoutCommand::cameraPose(
                        *framesFor(P::stackedRight).camera, *framesFor(P::stackedRight).webcam) } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VelotrineProject project = test::projectWith(row.clips);
        project.media = { sizeless };
        project.canvas.width = 1440;
        test::EditHarness harness(project);
        ASSERT_EQ(harness.perform(std::make_shared<ApplyCompositionLayoutCommand>(row.preset, 10)), std::nullopt);
        for (const TimelineClip& clip : row.clips) {
            const int n = int(clip.id.toString(QUuid::WithoutBraces).right(12).toInt());
            const LayerTransform expected = row.posed.value(n, clip.transform);
            EXPECT_EQ(clipNamed(harness.timeline().clips, n).transform, expected) << n;
        }
        EXPECT_EQ(harness.project().canvas.screenScale, 1);
        EXPECT_TRUE(harness.project().canvas.isPolished);
    }
}

TEST(ApplyCompositionLayoutCommand, cameraMaskFollowsTheWebcamShape)
{
    struct Row {
        WebcamLayout::Shape shape;
        double radius;
        LayerTransform::MaskShape mask;
        double cornerRadius;
    };
    const Row rows[] = {
        { WebcamLayout::Shape::circle, 54, LayerTransform::MaskShape::circle, 0.5 },
        { WebcamLayout::Shape::rounded, 54, LayerTransform::MaskShape::rounded, 0.05 },
        { WebcamLayout::Shape::rectangle, 54, LayerTransform::MaskShape::rounded, 0 },
    };
    for (const Row& row : rows) {
        WebcamLayout webcam;
        webcam.shape = row.shape;
        webcam.cornerRadius = row.radius;
        const LayerTransform pose
            = ApplyCompositionLayoutCommand::cameraPose(test::layerBox(0.8, 0.8, 0.2, 0.2), webcam);
        EXPECT_EQ(pose.maskShape, row.mask);
        EXPECT_DOUBLE_EQ(pose.cornerRadius, row.cornerRadius);
        EXPECT_EQ(pose.x, 0.8);
    }
}

TEST(ApplyCompositionLayoutCommand, needsAScreenClip_andUndoRestoresTheCanvasExactly)
{
    test::EditHarness cameraOnly(
        test::projectWith({ timelineClip(1, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo) }));
    EXPECT_EQ(cameraOnly.perform(std::make_shared<ApplyCompositionLayoutCommand>(P::soloCenter, 1)),
        QStringLiteral("No screen clip to layout"));

    VelotrineProject project = test::projectWith(
        { test::numberedScreenClip(1, 0, 5), timelineClip(2, TrackKind::broll, 0, 5, 0, ClipKind::broll),
            timelineClip(3, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo) });
    project.canvas.screenScale = 0.8;
    project.canvas.isPolished = false;
    project.canvas.showGuides = true;
    project.canvas.guides = CanvasGuide::thirdsAndCenter();
    test::EditHarness harness(project);
    ASSERT_EQ(harness.perform(std::make_shared<ApplyCompositionLayoutCommand>(P::focusPiP, 2)), std::nullopt);
    EXPECT_NE(harness.project().webcam, project.webcam);
    EXPECT_FALSE(harness.timeline().visualStackOrder.isEmpty());
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    EXPECT_EQ(harness.project().canvas, project.canvas);
    EXPECT_EQ(harness.project().webcam, project.webcam);
    EXPECT_TRUE(harness.timeline().visualStackOrder.isEmpty());
}

} // namespace
} // namespace velotrine
