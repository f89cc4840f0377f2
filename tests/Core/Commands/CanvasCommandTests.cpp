#include "Core/Commands/SetCanvasCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::clipNamed;
using test::numberedScreenClip;
using test::projectWith;
using test::timelineClip;

TimelineClip framed(TimelineClip clip, double height)
{
    clip.transform.x = 0.3;
    clip.transform.width = 0.5;
    clip.transform.height = height;
    return clip;
}

VelotrineProject canvasFixture()
{
    TimelineClip title = framed(timelineClip(2, TrackKind::captions, 0, 5, 0, ClipKind::title), 0.1);
    LayerKeyframe key;
    key.transform = title.transform;
    title.keyframes = { key };
    TimelineClip child = framed(timelineClip(5, TrackKind::overlays, 0, 5, 0, ClipKind::overlay), 0.2);
    child.parentID = test::clipId(9);
    VelotrineProject project
        = projectWith({ numberedScreenClip(1, 0, 10), title, framed(numberedScreenClip(3, 0, 10), 0.8),
            framed(timelineClip(4, TrackKind::camera, 0, 10, 0, ClipKind::cameraVideo), 0.3), child });
    project.canvas.fitMode = CanvasSettings::FitMode::cover;
    project.exportSettings.width = 1920;
    project.exportSettings.height = 1080;
    return project;
}

CanvasSettings sized(CanvasSettings canvas, std::int64_t width, std::int64_t height)
{
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

TEST(SetCanvasCommand, squareCanvas_keepsGraphicShapes_resetsPlates_andFitsTheMainScreen)
{
    const VelotrineProject before = canvasFixture();
    VelotrineProject project = before;
    SetCanvasCommand command(sized(before.canvas, 1080, 1080));
    command.execute(project);
    const QList<TimelineClip>& clips = project.timeline.clips;
    EXPECT_NEAR(clipNamed(clips, 2).transform.height, 0.05625, 1e-12);
    EXPECT_NEAR(clipNamed(clips, 2).keyframes[0].transform.height, 0.05625, 1e-12);
    EXPECT_EQ(clipNamed(clips, 3).transform.height, 1); // the screen plate fills the canvas again
    EXPECT_EQ(clipNamed(clips, 3).transform.x, 0.5);
    EXPECT_EQ(clipNamed(clips, 4).transform.width, 1);
    EXPECT_EQ(clipNamed(clips, 5).transform.height, 0.2); // a group's child is not touched
    EXPECT_EQ(project.canvas.fitMode, CanvasSettings::FitMode::fit);
    EXPECT_EQ(clipNamed(clips, 1).transform.contentFit, LayerTransform::ContentFit::fit);
    EXPECT_EQ(project.exportSettings.width, 1080);

    command.undo(project);
    EXPECT_EQ(project.canvas, before.canvas);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);
    EXPECT_EQ(project.exportSettings.width, 1080); // the export size stays as the command left it
}

TEST(SetCanvasCommand, smallAspectChanges_andSameAspect)
{
    struct Case {
        const char* name;
        std::int64_t width;
        std::int64_t height;
        double framedScreenHeight;
        std::int64_t exportWidth;
    };
    const Case cases[] = {
        { "same aspect", 1280, 720, 0.8, 1280 },
        { "aspect change 0.033", 1920, 1100, 0.8 * (1920.0 / 1100) / (1920.0 / 1080), 1920 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project = canvasFixture();
        SetCanvasCommand(sized(project.canvas, c.width, c.height)).execute(project);
        EXPECT_NEAR(clipNamed(project.timeline.clips, 3).transform.height, c.framedScreenHeight, 1e-12);
        EXPECT_EQ(clipNamed(project.timeline.clips, 1).transform.height, 1); // full canvas: left alone
        EXPECT_EQ(project.exportSettings.width, c.exportWidth);
        EXPECT_EQ(project.canvas.fitMode, CanvasSettings::FitMode::cover);
    }
    VelotrineProject ownExport = canvasFixture();
    ownExport.exportSettings.width = 3840;
    ownExport.exportSettings.height = 2160;
    SetCanvasCommand(sized(ownExport.canvas, 1280, 720)).execute(ownExport);
    EXPECT_EQ(ownExport.exportSettings.width, 3840);
}

TEST(SetCanvasCommand, backgroundOnly_changesNoClip_fitOnly_setsTheMainScreenBaseFit)
{
    VelotrineProject project = canvasFixture();
    project.canvas.fitMode = CanvasSettings::FitMode::fit;
    project.timeline.clips[0].keyframes = { LayerKeyframe {} };
    const VelotrineProject before = project;
    CanvasSettings background = project.canvas;
    background.backgroundColorHex = QStringLiteral("#FF0000");
    SetCanvasCommand(background).execute(project);
    EXPECT_EQ(project.timeline.clips, before.timeline.clips);
    EXPECT_EQ(project.exportSettings, before.exportSettings);

    CanvasSettings fill = project.canvas;
    fill.fitMode = CanvasSettings::FitMode::fill;
    SetCanvasCommand(fill).execute(project);
    const TimelineClip& main = clipNamed(project.timeline.clips, 1);
    EXPECT_EQ(main.transform.contentFit, LayerTransform::ContentFit::fill);
    EXPECT_EQ(main.keyframes[0].transform.contentFit, LayerTransform::ContentFit::cover);
    EXPECT_EQ(clipNamed(project.timeline.clips, 3).transform.contentFit, LayerTransform::ContentFit::cover);
}

TEST(SetCanvasCommand, aspect_countsAZeroSideAsOne)
{
    CanvasSettings canvas;
    canvas.width = 0;
    canvas.height = 4;
    EXPECT_EQ(SetCanvasCommand::aspect(canvas), 0.25);
}

} // namespace
} // namespace velotrine
