#include "Core/Commands/AddTransitionCommand.h"
#include "Core/Commands/RemoveTransitionCommand.h"
#include "Core/Commands/SetWebcamLayoutCommand.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;

TransitionRef transition(int n, int a, int b, TransitionRef::Style style)
{
    TransitionRef t;
    t.id = clipId(500 + n);
    t.betweenClipA = clipId(a);
    t.betweenClipB = clipId(b);
    t.style = style;
    return t;
}

VelotrineProject pairProject()
{
    VelotrineProject project = test::projectWith(
        { test::numberedScreenClip(1, 0, 5), test::numberedScreenClip(2, 5, 5), test::numberedScreenClip(3, 10, 5) });
    project.timeline.transitions = { transition(1, 1, 2, TransitionRef::Style::dissolve),
        transition(2, 2, 1, TransitionRef::Style::fade), transition(3, 2, 3, TransitionRef::Style::slide) };
    return project;
}

TEST(AddTransitionCommand, replacesTheTransitionOfTheOrderedPair_andUndoBringsBackTheOldStyle)
{
    test::EditHarness harness(pairProject());
    const QList<TransitionRef> before = harness.timeline().transitions;
    const TransitionRef changed = transition(4, 1, 2, TransitionRef::Style::blur);
    ASSERT_EQ(harness.perform(std::make_shared<AddTransitionCommand>(changed)), std::nullopt);
    const QList<TransitionRef> expected { before[1], before[2], changed };
    EXPECT_EQ(harness.timeline().transitions, expected) << "one for the pair, at the end; B to A stays";
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().transitions, before);

    EXPECT_EQ(harness.perform(std::make_shared<AddTransitionCommand>(transition(5, 1, 9, TransitionRef::Style::fade))),
        QStringLiteral("Transition clips missing"));
}

TEST(RemoveTransitionCommand, removesById_aSecondRemovalFails_andUndoPutsItBackInPlace)
{
    test::EditHarness harness(pairProject());
    const QList<TransitionRef> before = harness.timeline().transitions;
    ASSERT_EQ(harness.perform(std::make_shared<RemoveTransitionCommand>(clipId(502))), std::nullopt);
    EXPECT_EQ(harness.timeline().transitions.size(), 2);
    EXPECT_EQ(harness.perform(std::make_shared<RemoveTransitionCommand>(clipId(502))),
        QStringLiteral("Transition not found"));
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().transitions, before);
}

TEST(SetWebcamLayoutCommand, sizeBounds)
{
    const VelotrineProject project = pairProject();
    for (const auto& [size, failure] : std::initializer_list<std::pair<double, std::optional<QString>>> {
             { 0.03, QStringLiteral("Webcam size out of range") }, { 2.5, QStringLiteral("Webcam size out of range") },
             { 0.04, std::nullopt }, { 2, std::nullopt } }) {
        WebcamLayout layout;
        layout.size = size;
        EXPECT_EQ(test::validationFailure(SetWebcamLayoutCommand(layout, false), project), failure) << size;
    }
}

TEST(SetWebcamLayoutCommand, movesTheCameraClipsAtTheLayoutsPose_keepsThosePosedByHand_andUndoRestoresEach)
{
    struct Row {
        std::int64_t width;
        std::int64_t height;
        double aspect;
    };
    for (const Row& row : { Row { 1920, 1080, 1920.0 / 1080 }, Row { 0, 1080, 1.0 / 1080 }, Row { 1920, 0, 1920 } }) {
        const WebcamLayout stored;
        TimelineClip lane0 = timelineClip(1, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo);
        TimelineClip lane2 = timelineClip(2, TrackKind::camera, 5, 5, 2, ClipKind::cameraVideo);
        TimelineClip byHand = timelineClip(4, TrackKind::camera, 10, 5, 0, ClipKind::cameraVideo);
        lane0.transform = stored.transform(row.aspect);
        lane2.transform = stored.transform(row.aspect);
        byHand.transform = test::layerBox(0.7, 0.3, 0.2, 0.2);
        VelotrineProject project = test::projectWith({ lane0, lane2, test::numberedScreenClip(3, 0, 10), byHand });
        project.canvas.width = row.width;
        project.canvas.height = row.height;
        project.webcam = stored;
        test::EditHarness harness(project);
        WebcamLayout layout;
        layout.size = 0.3;
        layout.corner = WebcamLayout::Corner::topLeft;
        ASSERT_EQ(harness.perform(std::make_shared<SetWebcamLayoutCommand>(layout, true)), std::nullopt);
        EXPECT_EQ(harness.project().webcam, layout);
        for (int n : { 1, 2 })
            EXPECT_EQ(clipNamed(harness.timeline().clips, n).transform, layout.transform(row.aspect)) << row.width;
        EXPECT_EQ(clipNamed(harness.timeline().clips, 3).transform, LayerTransform {});
        EXPECT_EQ(clipNamed(harness.timeline().clips, 4).transform, byHand.transform) << "posed by hand";
        ASSERT_EQ(harness.undo(), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
        EXPECT_EQ(harness.project().webcam, project.webcam);

        // An edit that leaves the bubble where it is (the mirror) moves no clip.
        WebcamLayout mirrored = stored;
        mirrored.mirror = false;
        ASSERT_EQ(harness.perform(std::make_shared<SetWebcamLayoutCommand>(mirrored, true)), std::nullopt);
        EXPECT_EQ(harness.timeline().clips, project.timeline.clips);
    }
}

} // namespace
} // namespace velotrine
