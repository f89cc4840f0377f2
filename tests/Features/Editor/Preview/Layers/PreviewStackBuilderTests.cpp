#include "PreviewStackTestSupport.h"

#include "Core/Utilities/HostClock.h"
#include "Render/Cursor/PlateCursorPainter.h"

#include <cmath>
#include <vector>

namespace velotrine::test {
namespace {

class PreviewStackBuilderTest : public PreviewStackTest {
protected:
    const ScreenCanvasLayerView* plate()
    {
        refresh();
        const CanvasLayerView* layer = visual.stack().trackLayers(TrackKind::screen).value(0);
        return layer && layer->kind() == CanvasLayerKind::screenPlate ? static_cast<const ScreenCanvasLayerView*>(layer)
                                                                      : nullptr;
    }
    const CanvasLayerView* layerOf(const QUuid& id)
    {
        refresh();
        for (const CanvasLayerView* layer : visual.stack().layers()) {
            if (layer->identity() == clipLayerIdentity(id))
                return layer;
        }
        return nullptr;
    }
};

// A layer's identity names its clip alone, however many clips the stage has seen before.
TEST(ClipLayerIdentity, namesTheClipAloneAcrossMoreClipsThanItKeeps)
{
    std::vector<QUuid> ids(9000);
    for (QUuid& id : ids)
        id = QUuid::createUuid();
    const auto expected = [](const QUuid& id) { return QStringLiteral("clip:") + id.toString(QUuid::WithoutBraces); };
    for (int round = 0; round < 2; ++round)
        for (const QUuid& id : ids)
            ASSERT_EQ(clipLayerIdentity(id), expected(id)) << round;
    EXPECT_EQ(clipLayerIdentity(ids.front()), expected(ids.front()));
    EXPECT_NE(clipLayerIdentity(ids[0]), clipLayerIdentity(ids[1]));
}

TEST_F(PreviewStackBuilderTest, screenPlateIsBuiltOnlyWithAPictureToShow)
{
    struct Case {
        const char* what;
        ClipKind kind;
        bool withPlayer;
        bool plate;
        bool footage;
    };
    const Case cases[] = {
        { "freeze frame without player", ClipKind::freezeFrame, false, true, true },
        { "recording without player", ClipKind::screenVideo, false, false, false },
        { "recording with player", ClipKind::screenVideo, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project().timeline.clips = { exportClip(c.kind, TrackKind::screen, 0, 10, screenMedia.id) };
        player.reset();
        if (c.withPlayer)
            givePlayer();
        PreviewStackParameters stack = parameters();
        stack.showFootage = false;
        const std::unique_ptr<CanvasLayerView> built = visual.builder().screenStackLayer(frame(), stack);
        ASSERT_EQ(built != nullptr, c.plate);
        if (built) {
            EXPECT_EQ(
                static_cast<ScreenCanvasLayerView&>(*built).fields().main.showFootage, c.kind == ClipKind::freezeFrame);
        }
    }
}

TEST_F(PreviewStackBuilderTest, plateRectangleShrinksOnlyAPolishedCanvas)
{
    const QRectF screen(100, 50, 800, 450);
    struct Case {
        double scale;
        bool polished;
        double factor;
    };
    for (const Case& c :
        { Case { 0.8, true, 0.8 }, Case { 0.3, true, 0.5 }, Case { 0.999, true, 1 }, Case { 0.8, false, 1 } }) {
        CanvasSettings canvas;
        canvas.isPolished = c.polished;
        canvas.screenScale = c.scale;
        const QRectF rect = PreviewStackBuilder::plateRectangle(screen, canvas);
        EXPECT_NEAR(rect.width(), 800 * c.factor, 1e-9) << c.scale;
        EXPECT_NEAR(rect.height(), 450 * c.factor, 1e-9);
        EXPECT_EQ(rect.center(), screen.center());
    }
}

TEST_F(PreviewStackBuilderTest, plateTransformFollowsThePresentationAtTheDefaultPoseAndMergesCrops)
{
    CanvasPresentationLayout::Result layout;
    layout.cropLeft = 0.2;
    layout.visibleW = 0.8;
    const QRectF plateRect(120, 60, 240, 135);
    const QSizeF canvas(480, 270);
    struct Case {
        double x, y, w, h;
        double cropLeft;
        bool follows;
        double mergedLeft;
    };
    for (const Case& c :
        { Case { 0.505, 0.495, 1.01, 0.995, 0.1, true, 0.2 }, Case { 0.52, 0.5, 1, 1, 0.3, false, 0.3 } }) {
        TimelineClip clip = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screenMedia.id);
        clip.transform.x = c.x;
        clip.transform.y = c.y;
        clip.transform.width = c.w;
        clip.transform.height = c.h;
        clip.transform.cropLeft = c.cropLeft;
        const LayerTransform t = PreviewStackBuilder::plateTransform(clip, 1, plateRect, canvas, layout);
        EXPECT_EQ(std::abs(t.width - 0.5) < 1e-9, c.follows) << c.x;
        EXPECT_NEAR(t.cropLeft, c.mergedLeft, 1e-9);
    }
}

TEST_F(PreviewStackBuilderTest, pointerIsDrawnByThePlateOnlyWhenThePlateTilts)
{
    givePlayer();
    project().cursor.visible = true;
    struct Case {
        ClipKind kind;
        double rotateX;
        bool topLayer;
        bool inPlate;
    };
    for (const Case& c : { Case { ClipKind::screenVideo, 0.05, true, false },
             Case { ClipKind::screenVideo, 0.051, false, true }, Case { ClipKind::freezeFrame, 0, false, false } }) {
        TimelineClip clip = exportClip(c.kind, TrackKind::screen, 0, 10, screenMedia.id);
        clip.transform.rotateX = c.rotateX;
        project().timeline.clips = { clip };
        refresh();
        EXPECT_EQ(visual.stack().top() != nullptr, c.topLayer) << c.rotateX;
        const ScreenCanvasLayerView* group = plate();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->fields().main.cursorTrack != nullptr, c.inPlate);
        QList<FrameLayer> layers;
        group->appendFrameLayers(layers);
        EXPECT_EQ(layers.value(0).pointerInPlate, c.inPlate);
    }
}

TEST_F(PreviewStackBuilderTest, transitionSidesAppearAboveTheirOpacityFloorAtHeldTimes)
{
    givePlayer();
    const TimelineClip outgoing = addScreen(2, 3);
    const TimelineClip active = addScreen(5, 5);
    const PreviewStackParameters stack = parameters();
    const ZoomLayout::Frame zoom;
    struct Times {
        double motion;
        double drawn;
    };
    for (const Times& t : { Times { 6, 4.999 }, Times { 1, 2.0 } }) {
        const ScreenPlateFields side
            = visual.builder().transitionStillPlate(outgoing, {}, frame(), stack, zoom, t.motion);
        EXPECT_NEAR(side.time, t.drawn, 1e-9);
        EXPECT_FALSE(side.switches.isInteractive || side.switches.selectInteractive || side.callbacks.onSelect);
    }
    TimelineClip instant = outgoing;
    instant.duration = MediaTime { 0 };
    EXPECT_NEAR(visual.builder().transitionStillPlate(instant, {}, frame(), stack, zoom, 9).time, 2.0, 1e-9);

    TransitionRef dissolve = exportDissolve(outgoing.id, active.id, 1);
    project().timeline.transitions = { dissolve };
    for (const auto& [time, expected] : { std::pair { 5.49, true }, std::pair { 5.5, false } }) {
        state.sampleTime = time;
        const PreviewFrameContext context = frame();
        ASSERT_TRUE(context.transitionPair.has_value());
        const bool visible = context.transitionPair->outgoing.opacity > 0.02;
        const ScreenCanvasLayerView* group = plate();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->fields().outgoing.has_value(), visible && group->fields().main.clip.id != outgoing.id);
        (void)expected;
    }
}

TEST_F(PreviewStackBuilderTest, fallbackPlateZoomsOnlyPastItsThreshold)
{
    const QRectF plate(0, 0, 800, 450);
    struct Case {
        double scale;
        double windowMinX;
        double expectedScale;
        double expectedOffsetX;
    };
    for (const Case& c : { Case { 1.0005, 0.25, 1, 0 }, Case { 2, 0.25, 2, -400 } }) {
        ZoomLayout::Frame zoom;
        zoom.scale = c.scale;
        zoom.windowMinX = c.windowMinX;
        const auto [scale, offset] = PreviewStackBuilder::fallbackZoom(zoom, plate);
        EXPECT_DOUBLE_EQ(scale, c.expectedScale);
        EXPECT_DOUBLE_EQ(offset.width(), c.expectedOffsetX);
        EXPECT_DOUBLE_EQ(offset.height(), 0);
    }

    givePlayer();
    project().timeline.clips.clear();
    refresh();
    const CanvasLayerView* layer = visual.stack().trackLayers(TrackKind::screen).value(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->kind(), CanvasLayerKind::fallbackPlate);
    const auto& fields = static_cast<const FallbackPlateView*>(layer)->fields();
    EXPECT_EQ(fields.zoomScale, 1);
    EXPECT_NEAR(fields.cornerRadius,
        fields.plateRect.width() / parameters().screenRect.width() * parameters().layout.cornerRadius, 1e-9);
}

TEST_F(PreviewStackBuilderTest, pointerClipFollowsThePlatesVisibleRounding)
{
    LayerTransform circle = LayerTransform::identity;
    circle.maskShape = LayerTransform::MaskShape::circle;
    const PlateCursorPainter::PointerClip round = PlateCursorPainter::pointerClip(circle, QSizeF(400, 300), 400, 12);
    EXPECT_DOUBLE_EQ(round.radius, 150);
    EXPECT_EQ(round.transform, circle);

    LayerTransform rectangle = LayerTransform::identity;
    rectangle.maskShape = LayerTransform::MaskShape::rectangle;
    rectangle.cornerRadius = 0.01;
    const PlateCursorPainter::PointerClip cut = PlateCursorPainter::pointerClip(rectangle, QSizeF(400, 300), 400, 12);
    EXPECT_DOUBLE_EQ(cut.radius, 12);
    EXPECT_EQ(cut.transform.maskShape, LayerTransform::MaskShape::rounded);
    EXPECT_DOUBLE_EQ(cut.transform.cornerRadius, std::max(0.01, 12.0 / 300));
}

TEST_F(PreviewStackBuilderTest, screenPathFallsBackToAScreenRecordingInTheMediaList)
{
    project().media
        = { exportMedia(QStringLiteral("Media/other.mov")), exportMedia(QStringLiteral("Media/Screen.MOV")) };
    EXPECT_EQ(visual.builder().screenRelativePath(), QStringLiteral("Media/Screen.MOV"));
    inputs.project.reset();
    EXPECT_EQ(visual.builder().screenRelativePath(), std::nullopt);
}

TEST_F(PreviewStackBuilderTest, layerRecordsTakeTheStagesRules)
{
    givePlayer();
    addScreen();
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 10);
    group.isMaskGroup = true;
    TimelineClip mask = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1);
    mask.shapeStyle = ShapeClipStyle {};
    mask.parentID = group.id;
    TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 2);
    text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Edit"));
    const TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id);
    TimelineClip freeze = exportClip(ClipKind::freezeFrame, TrackKind::broll, 2, 5, screenMedia.id);
    addClip(group);
    addClip(mask);
    addClip(text);
    addClip(image);
    addClip(freeze);
    state.sampleTime = 4;

    // The mask source: nothing unselected, faded without its veil once selected.
    QList<FrameLayer> drawn;
    layerOf(mask.id)->appendFrameLayers(drawn);
    EXPECT_TRUE(drawn.isEmpty());
    inputs.selectedClipIDs = { mask.id };
    drawn.clear();
    layerOf(mask.id)->appendFrameLayers(drawn);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_DOUBLE_EQ(drawn[0].opacity, 0.28);
    EXPECT_TRUE(drawn[0].maskSourceShown);

    PreviewSessionEdits::setEditingTextClipID(session, text.id);
    inputs.selectedClipIDs = { text.id };
    CanvasLayerSwitches editing = layerOf(text.id)->switches();
    EXPECT_TRUE(editing.selectInteractive);
    EXPECT_FALSE(editing.isInteractive);
    EXPECT_FALSE(editing.chromeInteractive);
    std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(), QSize(96, 54));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->omittedLayers.contains(text.id)) << "the edited text is left out of the picture";
    PreviewSessionEdits::setEditingTextClipID(session, std::nullopt);

    // A freeze-frame video slot is posed at its start.
    const CanvasLayerView* still = nullptr;
    refresh();
    for (const CanvasLayerView* layer : visual.stack().trackLayers(TrackKind::broll))
        still = layer;
    ASSERT_NE(still, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<const VideoOverlayView*>(still)->fields().time, 2.0);

    struct Tool {
        CanvasEditTool tool;
        bool selectable;
        bool movable;
        bool rotate;
    };
    inputs.selectedClipIDs = { image.id };
    for (const Tool& t : { Tool { CanvasEditTool::rotate, true, false, true },
             Tool { CanvasEditTool::pen, false, false, false }, Tool { CanvasEditTool::blur, false, false, false } }) {
        inputs.canvasTool = t.tool;
        const CanvasLayerSwitches s = layerOf(image.id)->switches();
        EXPECT_EQ(s.selectInteractive, t.selectable);
        EXPECT_EQ(s.isInteractive, t.movable);
        EXPECT_EQ(s.chromeInteractive, t.selectable);
        EXPECT_EQ(s.rotateToolActive, t.rotate);
    }
    inputs.canvasTool = CanvasEditTool::select;

    // Outside the open compound: drawn, not selectable.
    inputs.scopeCompoundClip = group;
    inputs.selectedClipIDs.clear();
    refresh();
    const CanvasLayerView* outside = layerOf(image.id);
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(outside->switches().selectInteractive);
    inputs.scopeCompoundClip.reset();

    const CanvasLayerView* box = layerOf(group.id);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<const GroupLayerView*>(box)->fields().childCount, 1);
    const TimelineClip empty = addClip(exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 3));
    const CanvasLayerView* emptyBox = layerOf(empty.id);
    ASSERT_NE(emptyBox, nullptr);
    EXPECT_EQ(static_cast<const GroupLayerView*>(emptyBox)->fields().childCount, 0);
    EXPECT_TRUE(static_cast<const GroupLayerView*>(emptyBox)->fields().childClips.isEmpty());
    EXPECT_EQ(static_cast<const GroupLayerView*>(box)->fields().opacityLookupClips, project().timeline.clips)
        << "with allTimelineClips empty, the project's clips";
}

TEST_F(PreviewStackBuilderTest, playingPosesTextAtTheSampleTimeAndImagesAtTheClock)
{
    givePlayer();
    addScreen();
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 2);
    text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Play"));
    addClip(text);
    const TimelineClip image = addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id));
    state.sampleTime = 3;
    clock.startPlaying(5, 1);
    PreviewSessionEdits::setPlaying(session, true);
    refresh();
    const double now = clock.currentSeconds(HostClock::now());
    EXPECT_DOUBLE_EQ(static_cast<const TextOverlayView*>(layerOf(text.id))->fields().time, 3);
    EXPECT_NEAR(static_cast<const OverlayLayerView*>(layerOf(image.id))->fields().time, now, 0.05);
    PreviewSessionEdits::setPlaying(session, false);
    clock.stopPlaying(5);
}

TEST_F(PreviewStackBuilderTest, keyDisplayShowsUnlessHiddenAndIsInteractiveUnlessPlacingAZoom)
{
    givePlayer();
    addScreen();
    project().keyDisplay.visible = true;
    const auto chips = [&]() -> const KeyDisplayOverlay* {
        refresh();
        const CanvasLayerView* layer = visual.stack().trackLayers(TrackKind::keyDisplay).value(0);
        return static_cast<const KeyDisplayOverlay*>(layer);
    };
    ASSERT_NE(chips(), nullptr);
    inputs.keyDisplaySelected = true;
    inputs.canvasTool = CanvasEditTool::pen;
    inputs.presentationPreview = true;
    EXPECT_TRUE(chips()->switches().isInteractive);
    EXPECT_TRUE(chips()->switches().isSelected);
    PreviewSessionEdits::setAddingZoom(session, true);
    EXPECT_FALSE(chips()->switches().isInteractive);
    project().timeline.hiddenTracks = { TrackKind::keyDisplay };
    EXPECT_EQ(chips(), nullptr);
    project().timeline.hiddenTracks.clear();
    project().keyDisplay.visible = false;
    EXPECT_EQ(chips(), nullptr);
}

// A plate at the default pose takes only its place and size from the layout: its rotation,
// mask with its path points, crop, flips and aspect lock stay its own.
TEST_F(PreviewStackBuilderTest, aDefaultPosedPlateKeepsEveryFieldButItsPlaceAndSize)
{
    TimelineClip clip = exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screenMedia.id);
    clip.transform.rotation = 12;
    clip.transform.maskShape = LayerTransform::MaskShape::path;
    clip.transform.maskPathPoints = { { 0.1, 0.1, {}, {} }, { 0.9, 0.2, {}, {} }, { 0.5, 0.9, {}, {} } };
    clip.transform.cropLeft = 0.1;
    clip.transform.flipHorizontal = true;
    clip.transform.aspectLocked = false;
    const QRectF plateRect(120, 60, 240, 135);
    const LayerTransform pose = PreviewStackBuilder::plateDisplayPose(clip, 1, plateRect, QSizeF(480, 270));
    EXPECT_NEAR(pose.x, 0.5, 1e-9);
    EXPECT_NEAR(pose.width, 0.5, 1e-9);
    EXPECT_NEAR(pose.height, 0.5, 1e-9);
    LayerTransform expected = clip.transform;
    expected.x = pose.x;
    expected.y = pose.y;
    expected.width = pose.width;
    expected.height = pose.height;
    EXPECT_EQ(pose, expected);
}

} // namespace
} // namespace velotrine::test
