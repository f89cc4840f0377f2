#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/PreviewFrameContext.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/CanvasSnapSession.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// The stage's picking without its widget: a 1920 x 1080 canvas shown 960 x 540 points (display
// scale 0.5), so one stage point is two canvas pixels.
class CanvasPickRulesTest : public ::testing::Test {
protected:
    CanvasPickRulesTest()
    {
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.padding = 40;
        project.canvas.fitMode = CanvasSettings::FitMode::fill;
        project.canvas.screenScale = 1;
        project.canvas.cropLeft = project.canvas.cropRight = project.canvas.cropTop = project.canvas.cropBottom = 0;
        project.webcam.visible = true;
        inputs.project = project;
        geometry.canvasPixels = QSizeF(1920, 1080);
        geometry.fitted = QRectF(0, 0, 960, 540);
    }

    void setClips(const QList<TimelineClip>& clips)
    {
        inputs.project->timeline.clips = clips;
        frame = queries.evaluate();
    }
    // Titles of the candidates under a stage point, first first.
    QStringList pickAt(QPointF stagePoint)
    {
        frame = queries.evaluate();
        QStringList titles;
        for (const CanvasPickCandidate& c : picking.layerPickCandidates(stagePoint * 2, geometry))
            titles.append(c.title);
        return titles;
    }
    MediaReference media(const QString& path)
    {
        MediaReference reference;
        reference.id = QUuid::createUuid();
        reference.relativePath = path;
        inputs.project->media.append(reference);
        return reference;
    }

    static TimelineClip placed(TimelineClip clip, double x, double y, double w, double h, const char* label = nullptr)
    {
        clip.transform.x = x;
        clip.transform.y = y;
        clip.transform.width = w;
        clip.transform.height = h;
        if (label)
            clip.label = QString::fromUtf8(label);
        return clip;
    }
    static TimelineClip text(std::int64_t layer, const char* label = nullptr)
    {
        return placed(exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, layer), 0.5, 0.5, 0.2, 0.2, label);
    }
    static TimelineClip shape(ShapeClipStyle::Kind kind, double stroke, const char* label)
    {
        TimelineClip clip
            = placed(exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 2), 0.5, 0.5, 0.2, 0.2, label);
        ShapeClipStyle style = ShapeClipStyle::solid(kind);
        style.strokeWidth = stroke;
        clip.shapeStyle = style;
        return clip;
    }
    static TimelineClip pen(QList<QPointF> points, const char* label)
    {
        TimelineClip clip = shape(ShapeClipStyle::Kind::path, 0, label);
        clip.kind = ClipKind::path;
        for (const QPointF& p : points) {
            PathPoint point;
            point.x = p.x();
            point.y = p.y();
            clip.shapeStyle->pathPoints.append(point);
        }
        return clip;
    }
    static TimelineClip screen() { return screenClip(0, 10, 0); }

    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    PreviewLiveEdits liveEdits { inputs, session, state, clock };
    PreviewStageQueries queries { inputs, session, state, liveEdits, clock };
    CanvasLayerStack stack;
    PreviewFrameContext frame;
    CanvasSnapSession snap;
    PreviewCanvasPicking picking { inputs, session, state, liveEdits, queries, stack, frame, snap };
    PreviewStageGeometry geometry;
};

// The box of a 0.2 x 0.2 layer at the centre spans x 384...576 and y 216...324 points.
TEST_F(CanvasPickRulesTest, aPressPicksTheLayersUnderItInTheirKindsOrder)
{
    const MediaReference picture = media(QStringLiteral("Media/a.png"));
    const MediaReference camera = media(QStringLiteral("Media/camera.mov"));
    TimelineClip image
        = placed(exportClip(ClipKind::image, TrackKind::overlays, 0, 10, picture.id, 9), 0.5, 0.5, 0.2, 0.2, "picture");
    TimelineClip webcam
        = placed(exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 10, camera.id), 0.5, 0.5, 0.2, 0.2, "webcam");
    TimelineClip freeze = placed(
        exportClip(ClipKind::freezeFrame, TrackKind::broll, 0, 10, camera.id, 4), 0.25, 0.5, 0.1, 0.1, "still");
    for (const double x : { 0.25, 0.75 }) {
        LayerKeyframe keyframe;
        keyframe.id = QUuid::createUuid();
        keyframe.time = x < 0.5 ? 0 : 2;
        keyframe.transform = freeze.transform;
        keyframe.transform.x = x;
        freeze.keyframes.append(keyframe);
    }
    TimelineClip rotated = placed(text(1, "tilted"), 0.5, 0.5, 0.4, 0.04);
    rotated.transform.rotation = 90;
    TimelineClip spaces = placed(text(1), 0.9, 0.1, 0.1, 0.1, " \n ");
    TimelineClip unstyled = placed(exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1), 0.1, 0.9, 0.1, 0.1);
    TimelineClip closedPen
        = placed(pen({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0.001, 0.001 } }, "closed pen"), 0.5, 0.5, 0.2, 0.2);
    TimelineClip openPen = placed(pen({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, "open pen"), 0.5, 0.5, 0.2, 0.2);

    struct Case {
        const char* name;
        QList<TimelineClip> clips;
        QPointF point; // stage points
        QStringList expected;
        QSet<QUuid> selected = {};
        bool webcamVisible = true;
    };
    const TimelineClip plate = screen();
    const TimelineClip elsewhere = placed(text(1, "t"), 0.9, 0.9, 0.1, 0.1);
    const QList<Case> cases = {
        { "texts first, the higher layer first, over an image and the plate",
            { plate, image, text(1, "low"), text(3, "high") }, { 480, 270 }, { "high", "low", "picture", "Screen" } },
        { "3 points outside a text's box hit", { text(1, "t") }, { 381, 270 }, { "t" } },
        { "5 points outside do not", { text(1, "t") }, { 379, 270 }, {} },
        { "a rotated text is hit where it is drawn", { rotated }, { 480, 120 }, { "tilted" } },
        { "and not where it would be unturned", { rotated }, { 630, 270 }, {} },
        { "a filled rectangle inside its fill", { shape(ShapeClipStyle::Kind::rectangle, 0, "r") }, { 480, 270 },
            { "r" } },
        { "and up to 5 points outside its outline", { shape(ShapeClipStyle::Kind::rectangle, 0, "r") }, { 379.5, 270 },
            { "r" } },
        { "but not 6", { shape(ShapeClipStyle::Kind::rectangle, 0, "r") }, { 378, 270 }, {} },
        { "a stroke of 20 widens the band to 26", { shape(ShapeClipStyle::Kind::rectangle, 20, "r") }, { 371.5, 270 },
            { "r" } },
        { "and no further", { shape(ShapeClipStyle::Kind::rectangle, 20, "r") }, { 370.5, 270 }, {} },
        { "a line within 9 points of its axis", { shape(ShapeClipStyle::Kind::line, 0, "l") }, { 480, 278.5 },
            { "l" } },
        { "not beyond", { shape(ShapeClipStyle::Kind::line, 0, "l") }, { 480, 279.5 }, {} },
        { "nor elsewhere in its box", { shape(ShapeClipStyle::Kind::line, 0, "l") }, { 400, 230 }, {} },
        { "a pen path whose ends meet is filled", { closedPen }, { 500, 260 }, { "closed pen" } },
        { "one whose ends are apart is hit along its outline only", { openPen }, { 480, 270 }, {} },
        { "the open one along its outline", { openPen }, { 480, 218 }, { "open pen" } },
        { "with another layer selected the bare plate is no candidate", { plate, elsewhere }, { 100, 100 }, {},
            { elsewhere.id } },
        { "with the plate itself selected it is", { plate, elsewhere }, { 100, 100 }, { "Screen" }, { plate.id } },
        { "with nothing selected it is", { plate }, { 100, 100 }, { "Screen" } },
        { "the camera while the webcam shows", { webcam }, { 480, 270 }, { "webcam" } },
        { "never while it is hidden", { webcam }, { 480, 270 }, {}, {}, false },
        { "a freeze frame is posed at its start", { freeze }, { 240, 270 }, { "still" } },
        { "not where its later keyframe puts it", { freeze }, { 720, 270 }, {} },
        { "a label of spaces gives the fallback", { spaces }, { 864, 54 }, { "Text" } },
        { "a shape without a style is a rectangle", { unstyled }, { 96, 486 }, { "Rectangle" } },
    };
    for (const Case& c : cases) {
        inputs.selectedClipIDs = c.selected;
        inputs.project->webcam.visible = c.webcamVisible;
        state.sampleTime = 5;
        setClips(c.clips);
        EXPECT_EQ(pickAt(c.point), c.expected) << c.name;
    }
}

TEST_F(CanvasPickRulesTest, aClippingGroupHidesWhatSticksOutExceptItsMask)
{
    TimelineClip group
        = placed(exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 5), 0.5, 0.5, 0.2, 0.2, "G");
    TimelineClip member = placed(text(1, "m"), 0.7, 0.5, 0.4, 0.2);
    member.parentID = group.id;
    // The mask's fill ends at 576; a press 3 points beyond lies only in its band.
    TimelineClip mask = shape(ShapeClipStyle::Kind::rectangle, 0, "mask");
    mask.parentID = group.id;
    struct Case {
        const char* name;
        bool clips;
        bool maskGroup;
        QPointF point;
        QStringList expected;
    };
    const QList<Case> cases = {
        { "a member outside its clipping group is cut", true, false, { 650, 270 }, {} },
        { "a group that does not clip cuts nothing", false, false, { 650, 270 }, { "m" } },
        { "inside the group grown by 2 points it stands", true, false, { 577.5, 270 }, { "m", "mask", "G" } },
        { "a mask group cuts by its mask's outline, not its band, but the mask itself stands", true, true, { 579, 270 },
            { "mask", "G" } },
        { "inside the mask the member stands", true, true, { 560, 270 }, { "m", "mask", "G" } },
    };
    for (const Case& c : cases) {
        group.clipsToBounds = c.clips;
        group.isMaskGroup = c.maskGroup;
        setClips({ group, member, mask });
        EXPECT_EQ(pickAt(c.point), c.expected) << c.name;
    }
}

TEST_F(CanvasPickRulesTest, theBoundsFollowTheListsAndTheOpenScope)
{
    TimelineClip group = placed(exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 5), 0.5, 0.5, 0.2, 0.2);
    TimelineClip child = shape(ShapeClipStyle::Kind::ellipse, 0, "child");
    child.parentID = group.id;
    TimelineClip caption = placed(text(1), 0.25, 0.25, 0.1, 0.1);
    const TimelineClip plate = screen();
    setClips({ plate, caption, group, child });
    QList<CanvasLayerBounds> bounds = picking.layerPickBounds(geometry);
    ASSERT_EQ(bounds.size(), 4);
    EXPECT_EQ(bounds[0].id, child.id) << "shapes, texts, the plate, then groups";
    EXPECT_EQ(bounds[1].id, caption.id);
    EXPECT_EQ(bounds[1].rect, QRectF(384, 216, 192, 108)) << "canvas pixels";
    EXPECT_EQ(bounds[2].id, plate.id);
    EXPECT_EQ(bounds[2].rect, QRectF(40, 40, 1840, 1000)) << "the plate inside the polished padding";
    EXPECT_EQ(bounds[3].id, group.id);

    inputs.scopeCompoundClip = group;
    setClips({ plate, caption, group, child });
    bounds = picking.layerPickBounds(geometry);
    ASSERT_EQ(bounds.size(), 1) << "only the open group's children";
    EXPECT_EQ(bounds[0].id, child.id);
    EXPECT_EQ(pickAt({ 480, 270 }), QStringList { "child" });
}

TEST_F(CanvasPickRulesTest, theScreenPlateLiesInsideThePaddingOnlyWhenPolished)
{
    const TimelineClip plate = screen();
    setClips({ plate });
    EXPECT_EQ(queries.screenPlateBounds(plate, 1, QSizeF(960, 540), frame), QRectF(20, 20, 920, 500));
    inputs.project->canvas.isPolished = false;
    EXPECT_EQ(queries.screenPlateBounds(plate, 1, QSizeF(960, 540), frame), QRectF(0, 0, 960, 540));
    TimelineClip moved = plate;
    moved.transform.width = 0.5;
    EXPECT_EQ(queries.screenPlateBounds(moved, 1, QSizeF(960, 540), frame), QRectF(240, 0, 480, 540))
        << "a plate off the full canvas is where its pose puts it";
    inputs.project.reset();
    EXPECT_EQ(queries.screenPlateBounds(moved, 1, QSizeF(960, 540), frame), QRectF(240, 0, 480, 540));
}

TEST_F(CanvasPickRulesTest, titlesNameTheStoredKindOrShapeAndUnknownLayers)
{
    TimelineClip star = shape(ShapeClipStyle::Kind::star, 0, nullptr);
    TimelineClip labelled = text(1, "  Intro  ");
    setClips({ screen(), star, labelled });
    EXPECT_EQ(picking.selectedTitle(inputs.project->timeline.clips[0].id), QStringLiteral("Screenvideo"));
    EXPECT_EQ(picking.selectedTitle(star.id), QStringLiteral("Star"));
    EXPECT_EQ(picking.selectedTitle(labelled.id), QStringLiteral("Intro"));
    EXPECT_EQ(picking.selectedTitle(QUuid::createUuid()), QStringLiteral("Layer"));
}

TEST_F(CanvasPickRulesTest, aDoubleClickStartsTextEditingOnlyOnTextOffAPathWithTheSelectOrRotateTool)
{
    TimelineClip caption = exportClip(ClipKind::caption, TrackKind::captions, 0, 10);
    TimelineClip onPath = text(1);
    onPath.textStyle = TextClipStyle {};
    onPath.textStyle->pathClipID = QUuid::createUuid();
    TimelineClip styled = exportClip(ClipKind::overlay, TrackKind::overlays, 0, 10);
    styled.textStyle = TextClipStyle {};
    const TimelineClip image = exportClip(ClipKind::image, TrackKind::overlays, 0, 10);
    setClips({ caption, onPath, styled, image });
    struct Case {
        const char* name;
        QUuid id;
        CanvasEditTool tool;
        bool starts;
    };
    const QList<Case> cases = {
        { "a caption", caption.id, CanvasEditTool::select, true },
        { "any clip with a text style, with the rotate tool", styled.id, CanvasEditTool::rotate, true },
        { "text on a path", onPath.id, CanvasEditTool::select, false },
        { "an image", image.id, CanvasEditTool::select, false },
        { "with the pen tool", caption.id, CanvasEditTool::pen, false },
        { "with the blur tool", caption.id, CanvasEditTool::blur, false },
        { "an id no longer shown", QUuid::createUuid(), CanvasEditTool::select, false },
    };
    for (const Case& c : cases) {
        inputs.canvasTool = c.tool;
        PreviewSessionEdits::setEditingTextClipID(session, std::nullopt);
        PreviewSessionEdits::setPlaying(session, true);
        EXPECT_EQ(picking.beginCanvasTextEdit(c.id), c.starts) << c.name;
        EXPECT_EQ(session.state().editingCanvasTextID, c.starts ? std::optional(c.id) : std::nullopt) << c.name;
        EXPECT_EQ(session.state().isPlaying, !c.starts) << c.name << ": editing pauses playback";
    }
    PreviewSessionEdits::setPlaying(session, false);
}

// Three 0.1 x 0.1 shapes; a delta of 96 canvas pixels is 0.05 of the 1920-pixel width.
class CanvasBridgeMoveTest : public CanvasPickRulesTest {
protected:
    CanvasBridgeMoveTest()
    {
        a = placed(shape(ShapeClipStyle::Kind::rectangle, 0, "a"), 0.3, 0.3, 0.1, 0.1);
        b = placed(shape(ShapeClipStyle::Kind::rectangle, 0, "b"), 0.7, 0.7, 0.1, 0.1);
        c = placed(shape(ShapeClipStyle::Kind::rectangle, 0, "c"), 0.2, 0.8, 0.1, 0.1);
        inputs.onCommitClip = [this](const TimelineClip& clip, const TimelineClip& before) {
            commits.append({ before, clip });
        };
    }
    // The x each clip is drawn at now.
    std::optional<double> shownX(const TimelineClip& clip) const
    {
        for (const TimelineClip& shown : liveEdits.previewClips()) {
            if (shown.id == clip.id)
                return CompoundLayer::pose(shown, liveEdits.layerPreviewTime(shown)).x;
        }
        return std::nullopt;
    }

    TimelineClip a;
    TimelineClip b;
    TimelineClip c;
    QList<std::pair<TimelineClip, TimelineClip>> commits; // before, after
};

TEST_F(CanvasBridgeMoveTest, thePressedLayerSnapsAndCarriesTheEditableSelectionByItsOffset)
{
    TimelineClip group = placed(exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 7), 0.5, 0.5, 1, 1);
    struct Case {
        const char* name;
        QSet<QUuid> selected;
        bool scoped; // a and b are the open group's children
        double deltaPixels;
        std::optional<double> ax, bx, cx; // none: not moved
    };
    const QList<Case> cases = {
        { "an unselected layer pressed while two others are selected moves alone", { b.id, c.id }, false, 96, 0.35, {},
            {} },
        { "one of three selected moves all three", { a.id, b.id, c.id }, false, 96, 0.35, 0.75, 0.25 },
        { "the pressed one snaps 0.004 onto the centre line and the others follow it", { a.id, b.id, c.id }, false,
            0.204 * 1920, 0.5, 0.9, 0.4 },
        { "with a group open a selected layer outside it stays", { a.id, b.id, c.id }, true, 96, 0.35, 0.75, {} },
    };
    for (const Case& k : cases) {
        TimelineClip ca = a;
        TimelineClip cb = b;
        if (k.scoped) {
            ca.parentID = group.id;
            cb.parentID = group.id;
            inputs.scopeCompoundClip = group;
        } else {
            inputs.scopeCompoundClip.reset();
        }
        setClips({ group, ca, cb, c });
        inputs.selectedClipIDs = k.selected;
        commits.clear();
        snap.setActiveVertical(std::nullopt);
        picking.beginBridgeMove(a.id, geometry);
        picking.applyBridgeMove(a.id, QSizeF(k.deltaPixels, 0), geometry, false);
        const std::optional<double> moved[] = { k.ax, k.bx, k.cx };
        const TimelineClip* clips[] = { &a, &b, &c };
        for (int i = 0; i < 3; ++i) {
            const bool live = state.liveClipOverrides.contains(clips[i]->id);
            EXPECT_EQ(live, moved[i].has_value()) << k.name << ", layer " << i;
            if (moved[i]) {
                EXPECT_NEAR(*shownX(*clips[i]), *moved[i], 1e-9) << k.name << ", layer " << i;
            }
        }
        if (k.ax == 0.5) {
            EXPECT_EQ(snap.activeVertical(), std::optional(0.5)) << k.name << ": the line hit is published";
        }
        picking.applyBridgeMove(a.id, QSizeF(k.deltaPixels, 0), geometry, true);
        EXPECT_EQ(commits.size(), 1 + int(k.bx.has_value()) + int(k.cx.has_value())) << k.name << ": one per layer";
        EXPECT_TRUE(state.liveClipOverrides.isEmpty()) << k.name;
        EXPECT_TRUE(state.bridgeMoveBaselines.isEmpty()) << k.name;
    }
}

TEST_F(CanvasBridgeMoveTest, theCommitReportsTheStoredClipAgainstTheMovedOne)
{
    setClips({ a, b });
    inputs.selectedClipIDs = { a.id, b.id };
    // A live pose left by an earlier gesture is the move's start, not its "before".
    TimelineClip shown = a;
    shown.transform.x = 0.6;
    state.liveClipOverrides.insert(a.id, shown);
    picking.beginBridgeMove(a.id, geometry);
    picking.applyBridgeMove(b.id, QSizeF(96, 0), geometry, false);
    EXPECT_NEAR(*shownX(a), 0.65, 1e-9) << "a participant's id carries the move too";
    picking.applyBridgeMove(b.id, QSizeF(96, 0), geometry, true);
    ASSERT_EQ(commits.size(), 2);
    for (const auto& [before, after] : commits) {
        const TimelineClip& stored = before.id == a.id ? a : b;
        EXPECT_EQ(before, stored);
        EXPECT_NEAR(after.transform.x, stored.id == a.id ? 0.65 : 0.75, 1e-9);
    }
    commits.clear();
    picking.applyBridgeMove(a.id, QSizeF(96, 0), geometry, true);
    EXPECT_TRUE(commits.isEmpty()) << "after its commit the move is over";
}

TEST_F(CanvasBridgeMoveTest, withoutACanvasSizeTheOffsetIsUndividedAndWithoutAProjectNothingSnaps)
{
    inputs.project.reset();
    inputs.allTimelineClips = { a };
    PreviewStageGeometry empty = geometry;
    empty.canvasPixels = QSizeF(0, 0);
    picking.beginBridgeMove(a.id, empty);
    picking.applyBridgeMove(a.id, QSizeF(0.195, 0), empty, false);
    EXPECT_NEAR(*shownX(a), 0.495, 1e-9);
    picking.applyBridgeMove(QUuid::createUuid(), QSizeF(0.5, 0), empty, false);
    EXPECT_NEAR(*shownX(a), 0.495, 1e-9) << "an id that takes no part changes nothing";
}

TEST_F(CanvasBridgeMoveTest, anUntouchedPlateStartsFromWhereItIsDrawn)
{
    TimelineClip plate = screen();
    plate.transform.rotation = 5;
    TimelineClip narrow = plate;
    narrow.transform.width = 0.98;
    setClips({ plate });
    const LayerTransform start = picking.materializedBridgeStartTransform(plate, QSizeF(1920, 1080));
    EXPECT_NEAR(start.width, 1840.0 / 1920, 1e-9) << "inside the padding";
    EXPECT_NEAR(start.height, 1000.0 / 1080, 1e-9);
    EXPECT_NEAR(start.x, 0.5, 1e-9);
    EXPECT_EQ(start.rotation, 5) << "only the frame is replaced";
    EXPECT_EQ(picking.materializedBridgeStartTransform(narrow, QSizeF(1920, 1080)), narrow.transform);
    TimelineClip overlay = placed(plate, 0.5, 0.5, 1, 1);
    overlay.track = TrackKind::overlays;
    EXPECT_EQ(picking.materializedBridgeStartTransform(overlay, QSizeF(1920, 1080)), overlay.transform)
        << "only the primary main picture is drawn inside the layout";
}

TEST_F(CanvasBridgeMoveTest, aLayerIsPickedAndMovedWhereItIsDrawnAtItsSelectedKeyframe)
{
    TimelineClip animated = a;
    for (const double x : { 0.25, 0.75 }) {
        LayerKeyframe keyframe;
        keyframe.id = QUuid::createUuid();
        keyframe.time = x < 0.5 ? 0 : 2;
        keyframe.transform = a.transform;
        keyframe.transform.x = x;
        animated.keyframes.append(keyframe);
    }
    state.sampleTime = 0; // the playhead at the first keyframe, the second one selected
    inputs.selectedClipIDs = { animated.id };
    inputs.selectedKeyframeIDs = { animated.keyframes[1].id };
    setClips({ animated });
    EXPECT_EQ(pickAt({ 0.75 * 960, 0.3 * 540 }), QStringList { "a" });
    EXPECT_TRUE(pickAt({ 0.25 * 960, 0.3 * 540 }).isEmpty());
    picking.beginBridgeMove(animated.id, geometry);
    picking.applyBridgeMove(animated.id, QSizeF(96, 0), geometry, false);
    EXPECT_NEAR(*shownX(animated), 0.8, 1e-9) << "no jump to the playhead's pose";
}

TEST_F(CanvasBridgeMoveTest, aGroupsMembersMoveWithItLive)
{
    TimelineClip group = placed(exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 7), 0.5, 0.5, 0.4, 0.4);
    TimelineClip member = a;
    member.parentID = group.id;
    TimelineClip nested = placed(exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 6), 0.5, 0.5, 0.2, 0.2);
    nested.parentID = group.id;
    TimelineClip deep = b;
    deep.parentID = nested.id;
    setClips({ group, member, nested, deep, c });
    picking.beginBridgeMove(group.id, geometry);
    picking.applyBridgeMove(group.id, QSizeF(96, 0), geometry, false);
    EXPECT_NEAR(*shownX(member), 0.35, 1e-9);
    EXPECT_NEAR(*shownX(deep), 0.75, 1e-9) << "through nested groups";
    EXPECT_NEAR(*shownX(c), 0.2, 1e-9) << "outside the group nothing moves";
    picking.applyBridgeMove(group.id, QSizeF(192, 0), geometry, true);
    EXPECT_EQ(commits.size(), 1) << "the group alone is committed; the editor cascades it";
    EXPECT_TRUE(state.liveClipOverrides.isEmpty()) << "the members' live poses go with the group's";
    EXPECT_TRUE(state.liveMemberOverrides.isEmpty());
}

TEST_F(CanvasPickRulesTest, aDoubleClickOnAPenPathTogglesAVertexOrInsertsAPoint)
{
    // Box 384...576 x 216...324 points; the path runs top-left, top-right, bottom-right.
    const TimelineClip path = pen({ { 0, 0 }, { 1, 0 }, { 1, 1 } }, "p");
    const TimelineClip single = pen({ { 0.5, 0.5 } }, "one");
    const TimelineClip box = shape(ShapeClipStyle::Kind::rectangle, 0, "box");
    int commitCount = 0;
    TimelineClip committed;
    inputs.onCommitClip = [&](const TimelineClip& clip, const TimelineClip&) {
        ++commitCount;
        committed = clip;
    };
    struct Case {
        const char* name;
        QUuid id;
        QPointF point; // stage points
        bool handled;
        int pointCount = 0;
        std::optional<int> selected = {};
        bool smoothAtSelected = false;
    };
    const QList<Case> cases = {
        { "near a vertex it turns smooth and is selected", path.id, { 574, 218 }, true, 3, 1, true },
        { "on a segment a point is inserted and selected", path.id, { 480, 217 }, true, 4, 1, false },
        { "far from the path nothing", path.id, { 400, 310 }, false },
        { "a rectangle is no path", box.id, { 480, 216 }, false },
        { "a single point is no path", single.id, { 480, 270 }, false },
        { "an id no longer shown", QUuid::createUuid(), { 480, 216 }, false },
    };
    for (const Case& k : cases) {
        setClips({ path, single, box });
        commitCount = 0;
        PreviewSessionEdits::setSelectedPathPointIndex(session, std::nullopt);
        EXPECT_EQ(picking.insertPathPoint(k.id, k.point * 2, geometry), k.handled) << k.name;
        EXPECT_EQ(commitCount, k.handled ? 1 : 0) << k.name;
        EXPECT_EQ(session.state().selectedPathPointIndex, k.selected) << k.name;
        if (!k.handled)
            continue;
        const QList<PathPoint>& points = committed.shapeStyle->pathPoints;
        ASSERT_EQ(points.size(), k.pointCount) << k.name;
        EXPECT_EQ(points[*k.selected].handleOut.has_value(), k.smoothAtSelected) << k.name;
        if (k.pointCount == 4) {
            EXPECT_NEAR(points[1].x, 0.5, 0.02) << k.name;
        }
        EXPECT_EQ(committed.transform, path.transform) << k.name;
    }
}

} // namespace
} // namespace velotrine::test
