#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Actions/PenShapeActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"

namespace velotrine::test {

namespace {

PathPoint penPoint(double x, double y)
{
    PathPoint point;
    point.x = x;
    point.y = y;
    return point;
}

// A 20 s recording, a rectangle on overlays#5, a circle on overlays#3 and a closed pen path
// of four corners and the closing copy.
struct PenProject {
    QUuid screen = QUuid::createUuid();
    QUuid rectangle = QUuid::createUuid();
    QUuid circle = QUuid::createUuid();
    QUuid path = QUuid::createUuid();
    VelotrineProject project = titledProject(QStringLiteral("Pen"));

    PenProject()
    {
        TimelineClip rect = makeClip(rectangle, TrackKind::overlays, ClipKind::shape, 1, 6, 5);
        rect.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        rect.shapeStyle->fillHex = QStringLiteral("#FF0000");
        rect.transform.width = 0.3;
        rect.transform.height = 0.3;
        TimelineClip round = makeClip(circle, TrackKind::overlays, ClipKind::shape, 1, 6, 3);
        round.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::circle);
        round.shapeStyle->fillHex = QStringLiteral("#00FF00");
        round.transform.width = 0.2;
        round.transform.height = 0.2;
        TimelineClip pen = makeClip(path, TrackKind::overlays, ClipKind::path, 0, 10, 7);
        pen.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        pen.shapeStyle->pathPoints
            = { penPoint(0, 0), penPoint(1, 0), penPoint(1, 1), penPoint(0, 1), penPoint(0, 0.0005) };
        project.timeline.clips
            = { makeClip(screen, TrackKind::screen, ClipKind::screenVideo, 0, 20, 0, QUuid::createUuid()), rect, round,
                  pen };
    }
};

const TimelineClip* clipByID(AppState& app, const QUuid& id)
{
    for (const TimelineClip& clip : app.currentProject()->timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

} // namespace

TEST(PenShapeActions, anOpenStroke_becomesAPaddedBox_withItsPointsAsFractionsOfIt)
{
    const PenShapeActions::PenClip made = PenShapeActions::penClip({ penPoint(0.2, 0.5), penPoint(0.6, 0.5) }, false);
    EXPECT_NEAR(made.transform.x, 0.4, 1e-9);
    EXPECT_NEAR(made.transform.y, 0.5, 1e-9);
    EXPECT_NEAR(made.transform.width, 0.432, 1e-9);
    EXPECT_NEAR(made.transform.height, 0.012, 1e-9) << "the flat side padded to 0.006, then raised";
    EXPECT_EQ(made.transform.maskShape, LayerTransform::MaskShape::rectangle);
    ASSERT_EQ(made.style.pathPoints.size(), 2);
    EXPECT_NEAR(made.style.pathPoints[0].x, 0.016 / 0.432, 1e-9);
    EXPECT_NEAR(made.style.pathPoints[1].x, 0.416 / 0.432, 1e-9);
    EXPECT_NEAR(made.style.pathPoints[0].x, 0.0370, 1e-4);
    EXPECT_NEAR(made.style.pathPoints[1].x, 0.9629, 1e-4);
    EXPECT_NEAR(made.style.pathPoints[0].y, 0.5, 1e-9);
    EXPECT_EQ(made.style.kind, ShapeClipStyle::Kind::path);
    EXPECT_DOUBLE_EQ(made.style.fillOpacity, 0);
    EXPECT_EQ(made.style.strokeHex, QStringLiteral("#1A7AED"));
    EXPECT_DOUBLE_EQ(made.style.strokeWidth, 4.5);
}

TEST(PenShapeActions, closingAStroke_reusesALastPointNearTheFirst_elseAddsOne_andHandlesScaleWithTheBox)
{
    PathPoint first = penPoint(0.2, 0.2);
    first.handleOut = PathTangent { 0.1, 0 };
    const QList<PathPoint> near { first, penPoint(0.6, 0.2), penPoint(0.6, 0.6), penPoint(0.205, 0.2) };
    const PenShapeActions::PenClip snapped = PenShapeActions::penClip(near, true);
    ASSERT_EQ(snapped.style.pathPoints.size(), 4);
    EXPECT_NEAR(snapped.style.pathPoints.last().x, snapped.style.pathPoints.first().x, 1e-12);
    EXPECT_EQ(snapped.style.pathPoints.last().handleOut.has_value(), true);
    EXPECT_NEAR(snapped.style.pathPoints.first().handleOut->dx, 0.1 / snapped.transform.width, 1e-9);

    QList<PathPoint> far = near;
    far.last() = penPoint(0.25, 0.2);
    const PenShapeActions::PenClip appended = PenShapeActions::penClip(far, true);
    ASSERT_EQ(appended.style.pathPoints.size(), 5);
    EXPECT_FALSE(appended.style.pathPoints.last().handleIn.has_value());
    EXPECT_TRUE(ShapeClipStyle::isClosed(appended.style.pathPoints));
    EXPECT_EQ(appended.style.fillHex, QStringLiteral("#1A7AED"));
    EXPECT_DOUBLE_EQ(appended.style.fillOpacity, 0.28);
}

TEST(PenShapeActions, aPenClip_runsFromThePlayheadToTheEnd_within4To8Seconds)
{
    EXPECT_DOUBLE_EQ(PenShapeActions::penClipDuration(20, 18), 4);
    EXPECT_DOUBLE_EQ(PenShapeActions::penClipDuration(20, 0), 8);
    EXPECT_DOUBLE_EQ(PenShapeActions::penClipDuration(20, 14.5), 5.5);
    EXPECT_DOUBLE_EQ(PenShapeActions::penClipDuration(4, 0), 4);
}

namespace {

struct StrokeCase {
    const char* name;
    QList<PathPoint> draft;
    bool close;
    double playhead;
    const char* label; // none: nothing is created
    double duration;
};

} // namespace

TEST(PenShapeActions, finishingAStroke_addsALabelledPathClip_selectsIt_andReturnsToTheSelectTool)
{
    const StrokeCase cases[] = {
        { "one point", { penPoint(0.2, 0.2) }, false, 0, nullptr, 0 },
        { "an open stroke", { penPoint(0.2, 0.5), penPoint(0.6, 0.5) }, false, 18, "Pen", 4 },
        { "a closed stroke", { penPoint(0.2, 0.2), penPoint(0.6, 0.2), penPoint(0.4, 0.6) }, true, 0, "Pen shape", 8 },
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PenProject made;
        EditorFixture fixture(made.project, false);
        PenShapeActions pen(fixture.controller());
        fixture.controller().mutate([&](EditorState& s) {
            s.canvasTool = CanvasEditTool::pen;
            s.penDraftPoints = c.draft;
            s.selection.selectClips({ made.rectangle });
            s.isPlaying = true;
        });
        fixture.controller().setPlayhead(c.playhead);
        const qsizetype before = fixture.app().currentProject()->timeline.clips.size();
        pen.finishPenStroke(c.close);
        EXPECT_EQ(fixture.state().canvasTool, CanvasEditTool::select);
        EXPECT_TRUE(fixture.state().penDraftPoints.isEmpty());
        if (!c.label) {
            EXPECT_EQ(fixture.app().currentProject()->timeline.clips.size(), before);
            EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
            EXPECT_EQ(fixture.state().selection.clipIDs(), QSet<QUuid> { made.rectangle });
            continue;
        }
        ASSERT_TRUE(fixture.state().selection.focusedClipID().has_value());
        EXPECT_EQ(fixture.state().selection.clipIDs(), QSet<QUuid> { *fixture.state().selection.focusedClipID() });
        const TimelineClip* added = clipByID(fixture.app(), *fixture.state().selection.focusedClipID());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->kind, ClipKind::path);
        EXPECT_EQ(added->label, QString::fromUtf8(c.label));
        EXPECT_DOUBLE_EQ(added->start.seconds, c.playhead);
        EXPECT_DOUBLE_EQ(added->duration.seconds, c.duration);
        EXPECT_EQ(added->shapeStyle->fillOpacity, c.close ? 0.28 : 0.0);
        EXPECT_FALSE(fixture.state().isPlaying);
        EXPECT_EQ(fixture.app().commandStack().undoStack().last()->name(), QStringLiteral("AddPenPath"));
    }
}

TEST(PenShapeActions, aStrokeInAnOpenRoom_becomesAChildOfItsGroup)
{
    PenProject made;
    const QUuid group = QUuid::createUuid();
    made.project.timeline.clips.append(makeClip(group, TrackKind::overlays, ClipKind::group, 0, 10, 9));
    EditorFixture fixture(made.project, false);
    PenShapeActions pen(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) {
        s.compoundEditStack = { group };
        s.penDraftPoints = { penPoint(0.1, 0.1), penPoint(0.3, 0.3) };
    });
    pen.finishPenStroke(false);
    ASSERT_TRUE(fixture.state().selection.focusedClipID().has_value());
    EXPECT_EQ(clipByID(fixture.app(), *fixture.state().selection.focusedClipID())->parentID, group);
}

namespace {

struct PointCase {
    const char* name;
    CanvasEditTool tool;
    bool twoSelected;
    int index;
    bool deleted;
};

} // namespace

TEST(PenShapeActions, deletingAPathPoint_keepsAClosedPathClosed_andRefusesItsClosingCopy)
{
    const PointCase cases[] = {
        { "the first of a closed path", CanvasEditTool::select, false, 0, true },
        { "a middle one", CanvasEditTool::select, false, 2, true },
        { "the closing copy", CanvasEditTool::select, false, 4, false },
        { "beyond the path", CanvasEditTool::select, false, 7, false },
        { "with the rotate tool", CanvasEditTool::rotate, false, 0, false },
        { "with two clips selected", CanvasEditTool::select, true, 0, false },
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        PenProject made;
        EditorFixture fixture(made.project, false);
        PenShapeActions pen(fixture.controller());
        fixture.controller().mutate([&](EditorState& s) {
            s.canvasTool = c.tool;
            s.selection.selectClips({ made.path });
            if (c.twoSelected)
                s.selection.extendClips({ made.rectangle });
            s.selectedPathPointIndex = c.index;
        });
        fixture.controller().setPlayhead(3);
        EXPECT_EQ(pen.deleteSelectedPathPoint(), c.deleted);
        const QList<PathPoint>& points = clipByID(fixture.app(), made.path)->shapeStyle->pathPoints;
        if (!c.deleted) {
            EXPECT_EQ(points.size(), 5);
            EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
            EXPECT_EQ(fixture.state().selectedPathPointIndex, c.index);
            continue;
        }
        ASSERT_EQ(points.size(), 4);
        EXPECT_EQ(points.last(), points.first());
        EXPECT_EQ(fixture.state().selectedPathPointIndex, std::min(c.index, 2));
        EXPECT_EQ(fixture.app().commandStack().undoStack().last()->name(), QStringLiteral("ModifyClip"));
    }
}

TEST(PenShapeActions, deletingFromAnOpenPath_selectsTheNeighbour)
{
    PenProject made;
    made.project.timeline.clips[3].shapeStyle->pathPoints = { penPoint(0, 0), penPoint(0.5, 1), penPoint(1, 0) };
    EditorFixture fixture(made.project, false);
    PenShapeActions pen(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({ made.path });
        s.selectedPathPointIndex = 2;
    });
    EXPECT_TRUE(pen.deleteSelectedPathPoint());
    EXPECT_EQ(clipByID(fixture.app(), made.path)->shapeStyle->pathPoints.size(), 2);
    EXPECT_EQ(fixture.state().selectedPathPointIndex, 1);
}

TEST(PenShapeActions, deletingFromAClosedTriangle_isRefused_soNoInvisiblePathIsLeft)
{
    PenProject made;
    made.project.timeline.clips[3].shapeStyle->pathPoints = { penPoint(0, 0), penPoint(1, 0), penPoint(0, 0) };
    EditorFixture fixture(made.project, false);
    PenShapeActions pen(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({ made.path });
        s.selectedPathPointIndex = 1;
    });
    EXPECT_FALSE(pen.deleteSelectedPathPoint());
    EXPECT_EQ(clipByID(fixture.app(), made.path)->shapeStyle->pathPoints.size(), 3);
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
}

TEST(PenShapeActions, combiningShapes_putsTheHighestLayerFirst_andSelectsTheResult)
{
    PenProject made;
    EditorFixture fixture(made.project, false);
    PenShapeActions pen(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.circle, made.rectangle }); });
    EXPECT_TRUE(pen.canBooleanSelectedShapes());
    pen.applyShapeBoolean(ShapeBooleanOp::union_);
    ASSERT_TRUE(fixture.state().selection.focusedClipID().has_value());
    EXPECT_EQ(fixture.state().selection.clipIDs(), QSet<QUuid> { *fixture.state().selection.focusedClipID() });
    const TimelineClip* result = clipByID(fixture.app(), *fixture.state().selection.focusedClipID());
    ASSERT_NE(result, nullptr);
    // The result takes its look from the first operand.
    EXPECT_EQ(result->shapeStyle->fillHex, QStringLiteral("#FF0000"));
    EXPECT_EQ(clipByID(fixture.app(), made.rectangle), nullptr);
}

TEST(PenShapeActions, aShapeAndAVideo_canMakeAMask_butNotCombine)
{
    PenProject made;
    EditorFixture fixture(made.project, false);
    PenShapeActions pen(fixture.controller());
    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.circle, made.screen }); });
    EXPECT_TRUE(pen.canUseSelectedAsMask());
    EXPECT_FALSE(pen.canBooleanSelectedShapes());
    pen.applyShapeBoolean(ShapeBooleanOp::union_);
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
    pen.applyUseAsMask();
    ASSERT_FALSE(fixture.app().commandStack().undoStack().isEmpty());
    EXPECT_EQ(fixture.app().commandStack().undoStack().last()->name(), QStringLiteral("UseAsMask"));
    ASSERT_TRUE(fixture.state().selection.focusedClipID().has_value());
    EXPECT_EQ(clipByID(fixture.app(), *fixture.state().selection.focusedClipID())->kind, ClipKind::group);

    fixture.controller().mutate([&](EditorState& s) { s.selection.selectClips({ made.circle }); });
    EXPECT_FALSE(pen.canUseSelectedAsMask());
    EXPECT_FALSE(pen.canBooleanSelectedShapes());
}

} // namespace velotrine::test
