#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Actions/CropRouteActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

namespace velotrine::test {

namespace {

// A recording in two parts on the main lane (0–10 s and 10–20 s), a b-roll movie, an image
// overlay and a title over the first part.
struct CropProject {
    QUuid screenMedia = QUuid::createUuid();
    QUuid brollMedia = QUuid::createUuid();
    QUuid imageMedia = QUuid::createUuid();
    QUuid screenA = QUuid::createUuid();
    QUuid screenB = QUuid::createUuid();
    QUuid broll = QUuid::createUuid();
    QUuid image = QUuid::createUuid();
    QUuid title = QUuid::createUuid();
    VelotrineProject project = titledProject(QStringLiteral("Crops"));

    CropProject()
    {
        const auto media = [this](const QUuid& id, const char* path) {
            MediaReference item;
            item.id = id;
            item.relativePath = QString::fromLatin1(path);
            item.width = 1920;
            item.height = 1080;
            project.media.append(item);
        };
        media(screenMedia, "Media/screen.mov");
        media(brollMedia, "Media/broll.mp4");
        media(imageMedia, "Media/logo.png");
        project.timeline.clips = {
            makeClip(screenA, TrackKind::screen, ClipKind::screenVideo, 0, 10, 0, screenMedia),
            makeClip(screenB, TrackKind::screen, ClipKind::screenVideo, 10, 10, 0, screenMedia),
            makeClip(broll, TrackKind::broll, ClipKind::broll, 0, 10, 0, brollMedia),
            makeClip(image, TrackKind::images, ClipKind::image, 0, 10, 0, imageMedia),
            makeClip(title, TrackKind::overlays, ClipKind::title, 0, 10, 0),
        };
    }
};

const TimelineClip& croppedClipOf(AppState& app, const QUuid& id)
{
    for (const TimelineClip& clip : app.currentProject()->timeline.clips)
        if (clip.id == id)
            return clip;
    static const TimelineClip none;
    ADD_FAILURE() << "no clip " << id.toString().toStdString();
    return none;
}

QStringList commandNames(AppState& app)
{
    QStringList names;
    for (const auto& command : app.commandStack().undoStack())
        names.append(command->name());
    return names;
}

} // namespace

TEST(CropRouteActions, theTargetIsTheFocusedSelectedLayer_elseTheFirstSelected_elseTheRecordingUnderThePlayhead)
{
    const CropProject made;
    struct Case {
        const char* name;
        QList<QUuid> selected;
        std::optional<QUuid> focused;
        double playhead;
        std::optional<QUuid> target;
    };
    const Case cases[] = {
        { "nothing selected over the recording", {}, std::nullopt, 5, made.screenA },
        { "the later part at its start", {}, std::nullopt, 10.5, made.screenB },
        { "past every main clip", {}, std::nullopt, 25, std::nullopt },
        { "the focused selected layer wins", { made.broll, made.image }, made.image, 5, made.image },
        { "else the first selected in stored order", { made.image, made.broll }, std::nullopt, 5, made.broll },
        { "a selected title is no layer media", { made.title }, made.title, 5, made.screenA },
        { "a focused title falls through", {}, made.title, 25, std::nullopt },
        { "a focused layer without a selection", {}, made.broll, 25, made.broll },
    };
    for (const Case& c : cases) {
        const std::optional<TimelineClip> target = CropRouteActions::layerCropTargetClip(
            made.project, QSet<QUuid>(c.selected.cbegin(), c.selected.cend()), c.focused, c.playhead);
        EXPECT_EQ(target ? std::optional<QUuid>(target->id) : std::nullopt, c.target) << c.name;
    }
}

TEST(CropRouteActions, theButtonReadsCropLayerOverTheRecording_andOpensItsLayerRoute)
{
    CropProject made;
    made.project.canvas.cropLeft = 0.1;
    EditorFixture fixture(made.project, false);
    CropRouteActions crop(fixture.controller());

    fixture.controller().mutate([](EditorState& s) { s.playhead = 5; });
    EXPECT_EQ(crop.cropButtonTitle(), QStringLiteral("Crop Layer"));
    EXPECT_EQ(crop.cropButtonHelp(), QStringLiteral("Crop the selected layer\u2019s content"));
    EXPECT_FALSE(crop.showsResetCrop()) << "with a target, a canvas crop alone offers no reset";
    const std::optional<TimelineClip> target = crop.layerCropTargetClip();
    ASSERT_TRUE(target);
    ASSERT_EQ(target->id, made.screenA);
    EXPECT_EQ(CropSheetRoute::layer(target->id).id(),
        QStringLiteral("layer-") + made.screenA.toString(QUuid::WithoutBraces).toUpper());

    fixture.controller().mutate([](EditorState& s) { s.playhead = 25; });
    EXPECT_EQ(crop.cropButtonTitle(), QStringLiteral("Cropped")) << "the canvas crop";
    EXPECT_EQ(crop.cropButtonHelp(), QStringLiteral("Crop the recording region"));
    EXPECT_FALSE(crop.layerCropTargetClip());
    EXPECT_TRUE(crop.showsResetCrop());
}

TEST(CropRouteActions, theResetShowsForACroppedTarget_orAMainClipOffItsFrame)
{
    struct Case {
        const char* name;
        std::function<void(CropProject&)> change;
        double playhead;
        const char* title;
        bool reset;
    };
    const Case cases[] = {
        { "nothing cropped", [](CropProject&) {}, 5, "Crop Layer", false },
        { "nothing cropped, past the clips", [](CropProject&) {}, 25, "Crop", false },
        { "a keyframe of the target crops",
            [](CropProject& p) {
                LayerKeyframe key;
                key.transform.cropTop = 0.2;
                p.project.timeline.clips[0].keyframes = { key };
            },
            5, "Cropped", true },
        { "the other part is moved", [](CropProject& p) { p.project.timeline.clips[1].transform.x = 0.52; }, 5,
            "Crop Layer", true },
        { "the other part moved within the tolerance",
            [](CropProject& p) { p.project.timeline.clips[1].transform.x = 0.511; }, 5, "Crop Layer", false },
    };
    for (const Case& c : cases) {
        CropProject made;
        c.change(made);
        const std::optional<TimelineClip> target
            = CropRouteActions::layerCropTargetClip(made.project, {}, std::nullopt, c.playhead);
        const CropRouteActions::ButtonState state = CropRouteActions::buttonState(&made.project, target);
        EXPECT_EQ(state.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(state.showsReset, c.reset) << c.name;
    }
    EXPECT_EQ(CropRouteActions::buttonState(nullptr, std::nullopt).title, QStringLiteral("Crop"));
}

TEST(CropRouteActions, aClipWithoutMedia_findsItByItsTrimmedLabelInAnyCase)
{
    CropProject made;
    TimelineClip labelled = makeClip(QUuid::createUuid(), TrackKind::broll, ClipKind::broll, 0, 5);
    labelled.label = QStringLiteral(" screen.MOV \n");
    const MediaReference* found = CropRouteActions::resolveMedia(labelled, made.project);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->relativePath, QStringLiteral("Media/screen.mov"));
    labelled.mediaID = QUuid::createUuid(); // an id that names nothing still falls back
    EXPECT_EQ(CropRouteActions::resolveMedia(labelled, made.project), found);
    labelled.label = QStringLiteral("Media/screen.mov");
    EXPECT_EQ(CropRouteActions::resolveMedia(labelled, made.project), nullptr) << "the file name, not the path";
    labelled.label = QStringLiteral("   ");
    EXPECT_EQ(CropRouteActions::resolveMedia(labelled, made.project), nullptr);
}

TEST(CropRouteActions, aRecordingCrop_clampsItsEdges_andReshapesTheFrameToThePixelAspect)
{
    struct Case {
        const char* name;
        QRectF rect;
        double pixelAspect;
        LayerTransform::Crop edges;
        double width;
        double height;
        bool locked;
    };
    const Case cases[] = {
        { "a rectangle from x 0.6", QRectF(0.6, 0.1, 0.4, 0.8), 16.0 / 9.0, { 0.48, 0, 0.1, 0.1 }, 1, 1, true },
        { "past the left and top edges", QRectF(-0.1, -0.2, 0.5, 0.7), 16.0 / 9.0, { 0, 0.48, 0, 0.48 }, 1, 1, true },
        { "a square crop on the 16:9 canvas", QRectF(0.2, 0, 0.5625, 1), 1, { 0.2, 0.2375, 0, 0 }, 0.5625, 1, true },
        { "a pixel aspect of 0.05 keeps the frame", QRectF(0.1, 0.1, 0.8, 0.8), 0.05, { 0.1, 0.1, 0.1, 0.1 }, 1, 1,
            false },
        { "not a number", QRectF(std::nan(""), 0, 1, 1), 0.01, { 0, 0, 0, 0 }, 1, 1, false },
    };
    for (const Case& c : cases) {
        CropProject made;
        LayerKeyframe key;
        key.transform.width = 0.5;
        key.transform.height = 0.5;
        made.project.timeline.clips[0].keyframes = { key };
        EditorFixture fixture(made.project, false);
        CropRouteActions crop(fixture.controller());
        fixture.controller().mutate([](EditorState& s) { s.playhead = 5; });
        crop.applyCropRecordingToActiveMainClips(c.rect, c.pixelAspect);
        EXPECT_EQ(commandNames(fixture.app()), QStringList { QStringLiteral("ModifyClip") }) << c.name;
        const TimelineClip& clip = croppedClipOf(fixture.app(), made.screenA);
        for (const LayerTransform& pose : { clip.transform, clip.keyframes.value(0).transform }) {
            EXPECT_NEAR(pose.cropLeft, c.edges.left, 1e-9) << c.name;
            EXPECT_NEAR(pose.cropRight, c.edges.right, 1e-9) << c.name;
            EXPECT_NEAR(pose.cropTop, c.edges.top, 1e-9) << c.name;
            EXPECT_NEAR(pose.cropBottom, c.edges.bottom, 1e-9) << c.name;
            EXPECT_EQ(pose.contentFit, LayerTransform::ContentFit::cover) << c.name;
            EXPECT_EQ(pose.aspectLocked, c.locked) << c.name;
        }
        EXPECT_NEAR(clip.transform.width, c.width, 1e-9) << c.name;
        EXPECT_NEAR(clip.transform.height, c.height, 1e-9) << c.name;
        // The keyframe keeps its own area at the new aspect.
        const LayerTransform& keyed = clip.keyframes.value(0).transform;
        if (c.locked)
            EXPECT_NEAR(keyed.width * keyed.height, 0.25, 1e-9) << c.name;
        else
            EXPECT_DOUBLE_EQ(keyed.width, 0.5) << c.name;
        EXPECT_EQ(croppedClipOf(fixture.app(), made.screenB).transform, LayerTransform())
            << "the other part keeps its crop";
    }
}

TEST(CropRouteActions, twoSelectedMainClips_takeTheCropInTurn_thenTheCanvasCropGoes)
{
    CropProject made;
    made.project.canvas.cropTop = 0.05;
    EditorFixture fixture(made.project, false);
    CropRouteActions crop(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) {
        s.playhead = 25;
        s.selection.selectClips({ made.screenA, made.screenB, made.broll });
    });
    crop.applyCropRecordingToActiveMainClips(QRectF(0.1, 0.1, 0.5, 0.5), 1.0);
    EXPECT_EQ(commandNames(fixture.app()),
        QStringList({ QStringLiteral("ModifyClip"), QStringLiteral("ModifyClip"), QStringLiteral("SetCanvas") }));
    EXPECT_NEAR(croppedClipOf(fixture.app(), made.screenB).transform.cropRight, 0.4, 1e-9);
    EXPECT_EQ(croppedClipOf(fixture.app(), made.broll).transform, LayerTransform()) << "b-roll is no main clip";
    EXPECT_DOUBLE_EQ(fixture.app().currentProject()->canvas.cropTop, 0);

    // Without a selection and past every clip there is nothing to crop.
    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({}); });
    const qsizetype before = commandNames(fixture.app()).size();
    crop.applyCropRecordingToActiveMainClips(QRectF(0.1, 0.1, 0.5, 0.5), 1.0);
    EXPECT_EQ(commandNames(fixture.app()).size(), before);
}

TEST(CropRouteActions, resetting_clearsTheTargetsCrop_elseEveryMainFrame_andAlwaysRecordsTheCanvas)
{
    CropProject made;
    made.project.timeline.clips[1].transform.width = 0.5;
    made.project.timeline.clips[1].transform.cropLeft = 0.2;
    made.project.timeline.clips[1].transform.contentFit = LayerTransform::ContentFit::fit;
    made.project.timeline.clips[2].transform.cropBottom = 0.3;
    LayerKeyframe key;
    key.transform.cropLeft = 0.25;
    made.project.timeline.clips[2].keyframes = { key };
    EditorFixture fixture(made.project, false);
    CropRouteActions crop(fixture.controller());

    // The selected b-roll's own crop, in its pose and its keyframes.
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.broll }); });
    crop.resetActiveCrop();
    EXPECT_EQ(commandNames(fixture.app()), QStringList { QStringLiteral("ModifyClip") });
    EXPECT_FALSE(croppedClipOf(fixture.app(), made.broll).hasContentCropAnywhere());

    // The recording's: the moved part back on its frame, its fit left alone.
    fixture.controller().mutate([](EditorState& s) { s.selection.selectClips({}); });
    crop.resetActiveCrop();
    EXPECT_EQ(
        commandNames(fixture.app()).mid(1), QStringList({ QStringLiteral("ModifyClip"), QStringLiteral("SetCanvas") }));
    const LayerTransform& part = croppedClipOf(fixture.app(), made.screenB).transform;
    EXPECT_DOUBLE_EQ(part.width, 1);
    EXPECT_DOUBLE_EQ(part.cropLeft, 0);
    EXPECT_EQ(part.contentFit, LayerTransform::ContentFit::fit);

    // Nothing left to reset: still one canvas step.
    crop.resetCrop();
    EXPECT_EQ(commandNames(fixture.app()).mid(3), QStringList { QStringLiteral("SetCanvas") });
}

} // namespace velotrine::test
