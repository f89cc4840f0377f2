#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Actions/ZoomActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/InteractionTestEvents.h"

#include <cmath>
#include <limits>

namespace velotrine::test {

namespace {

// A 20 s recording whose pointer rests at (0.2, 0.7) from 9.5 s, and a screen clip on a
// second lane, which the pointer does not follow.
VelotrineProject zoomProject(bool withPointer = true)
{
    VelotrineProject project = titledProject(QStringLiteral("Zooms"));
    project.timeline.clips = {
        makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 20, 0, QUuid::createUuid()),
        makeClip(QUuid::createUuid(), TrackKind::overlays, ClipKind::title, 2, 3),
    };
    project.smartZoom.zoomStrength = 0.72;
    if (withPointer)
        project.interactions.events.append(interactionEvent(9.5, InteractionEventKind::move, 0.2, 0.7));
    return project;
}

ZoomBlock manualBlock(double start, double end)
{
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    zoom.range = { MediaTime(start), MediaTime(end) };
    zoom.isManual = true;
    return zoom;
}

struct TargetCase {
    const char* name;
    bool pointer;
    std::optional<double> targetX;
    std::optional<double> targetY;
    double x;
    double y;
};

} // namespace

TEST(ZoomActions, aNewBlock_lasts3point4Seconds_aimedAtTheGivenTargetElseTheRecordedPointer)
{
    const TargetCase cases[] = {
        { "the pointer", true, std::nullopt, std::nullopt, 0.2, 0.7 },
        { "x given", true, 0.9, std::nullopt, 0.9, 0.7 },
        { "both given", true, 0.9, 0.1, 0.9, 0.1 },
        { "no pointer", false, std::nullopt, std::nullopt, 0.5, 0.5 },
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture fixture(zoomProject(c.pointer), false);
        ZoomActions zooms(fixture.controller());
        const QUuid title = fixture.app().currentProject()->timeline.clips.at(1).id;
        fixture.controller().mutate([&](EditorState& s) {
            s.selection.selectClips({ title }, title);
            s.isPlaying = true;
            s.addingZoom = true;
        });
        zooms.addZoom(10.0, c.targetX, c.targetY);

        const EditorState& state = fixture.state();
        EXPECT_DOUBLE_EQ(state.playhead, 10);
        ASSERT_EQ(state.selection.zoomIDs().size(), 1);
        const QUuid id = *state.selection.zoomIDs().cbegin();
        EXPECT_EQ(state.selection.focusedZoomID(), id);
        EXPECT_TRUE(state.selection.clipIDs().isEmpty());
        EXPECT_FALSE(state.selection.focusedClipID().has_value());
        EXPECT_FALSE(state.isPlaying);
        EXPECT_FALSE(state.addingZoom);
        const ZoomBlock* added = nullptr;
        for (const ZoomBlock& zoom : fixture.app().currentProject()->timeline.zooms)
            if (zoom.id == id)
                added = &zoom;
        ASSERT_NE(added, nullptr);
        EXPECT_NEAR(added->range.start.seconds, 10, 1e-9);
        EXPECT_NEAR(added->range.end.seconds, 13.4, 1e-9) << "not lengthened at strength 0.72";
        EXPECT_NEAR(added->targetX, c.x, 1e-9);
        EXPECT_NEAR(added->targetY, c.y, 1e-9);
        EXPECT_TRUE(added->isManual);
        EXPECT_DOUBLE_EQ(added->strength, 0.72);
        EXPECT_EQ(added->bezier, (CubicBezierEasing { 0.33, 0, 0.2, 1 }));
        EXPECT_EQ(added->motionStyle, ZoomMotionStyle::smooth);
        EXPECT_FALSE(added->followCursor);
        EXPECT_EQ(fixture.app().commandStack().undoStack().last()->name(), QStringLiteral("AddZoom"));
    }
}

TEST(ZoomActions, theTransitionEstimate_atTheDefaultStrength_fitsTheBlock)
{
    const ZoomLayout::TransitionDurations estimate = ZoomActions::transitionEstimate(0.72);
    EXPECT_NEAR(estimate.entry, 0.8628, 5e-4);
    EXPECT_NEAR(estimate.exit, 0.9146, 5e-4);
    EXPECT_LT(estimate.entry + estimate.exit + 0.16, 3.4);
    // Only a much stronger zoom needs more than the block.
    const ZoomLayout::TransitionDurations strong = ZoomActions::transitionEstimate(4);
    EXPECT_GT(strong.entry + strong.exit + 0.16, 3.41);
}

TEST(ZoomActions, aStrongZoom_lengthensItsBlockTowardsTheNext)
{
    VelotrineProject project = zoomProject();
    project.smartZoom.zoomStrength = 6;
    project.timeline.zooms = { manualBlock(14, 15) };
    EditorFixture fixture(project, false);
    ZoomActions zooms(fixture.controller());
    zooms.addZoom(10.0, 0.5, 0.5);
    ASSERT_EQ(fixture.state().selection.zoomIDs().size(), 1);
    for (const ZoomBlock& zoom : fixture.app().currentProject()->timeline.zooms)
        if (zoom.id == *fixture.state().selection.zoomIDs().cbegin()) {
            EXPECT_GT(zoom.range.end.seconds, 13.41);
            EXPECT_LE(zoom.range.end.seconds, 14 - 0.04 + 1e-9);
        }
}

TEST(ZoomActions, aLockedZoomLane_changesNothing_notEvenThePlayhead)
{
    VelotrineProject project = zoomProject();
    project.timeline.zooms = { manualBlock(2, 4) };
    project.timeline.lockedLanes.append(TimelineLane::of(TrackKind::zoomPan, 0).id());
    EditorFixture fixture(project, false);
    ZoomActions zooms(fixture.controller());
    fixture.controller().setPlayhead(1);
    zooms.addZoom(10.0, std::nullopt, std::nullopt);
    ZoomBlock moved = project.timeline.zooms.first();
    moved.range = { MediaTime(5), MediaTime(7) };
    zooms.modifyZooms({ moved });
    EXPECT_DOUBLE_EQ(fixture.state().playhead, 1);
    EXPECT_EQ(fixture.app().currentProject()->timeline.zooms, project.timeline.zooms);
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
}

TEST(ZoomActions, withNoRoom_theNoticeSays_andTheManualBlockStartingThereIsSelected)
{
    VelotrineProject project = zoomProject();
    const ZoomBlock there = manualBlock(10.2, 20);
    project.timeline.zooms = { manualBlock(0, 10.1), there };
    EditorFixture fixture(project, false);
    ZoomActions zooms(fixture.controller());
    fixture.controller().mutate([](EditorState& s) { s.addingZoom = true; });
    zooms.addZoom(10.0, std::nullopt, std::nullopt);
    EXPECT_EQ(fixture.app().transientNotice(),
        QStringLiteral("Edit could not be applied: No free space for zoom — trim or move nearby zooms"));
    EXPECT_TRUE(fixture.app().commandStack().undoStack().isEmpty());
    EXPECT_EQ(fixture.state().selection.zoomIDs(), QSet<QUuid> { there.id });
    EXPECT_FALSE(fixture.state().addingZoom);

    // Far from any manual block's start, nothing new is selected.
    fixture.controller().mutate([](EditorState& s) {
        s.selection.selectZooms({});
        s.addingZoom = true;
    });
    zooms.addZoom(15.0, std::nullopt, std::nullopt);
    EXPECT_TRUE(fixture.state().selection.zoomIDs().isEmpty());
    EXPECT_FALSE(fixture.state().addingZoom);
    EXPECT_DOUBLE_EQ(fixture.state().playhead, 15) << "a given time moves the playhead even so";
}

TEST(ZoomActions, withoutATime_theBlockStartsAtThePlayhead)
{
    EditorFixture fixture(zoomProject(), false);
    ZoomActions zooms(fixture.controller());
    fixture.controller().setPlayhead(6);
    zooms.addZoom(std::nullopt, 0.3, 0.4);
    ASSERT_EQ(fixture.app().currentProject()->timeline.zooms.size(), 1);
    EXPECT_NEAR(fixture.app().currentProject()->timeline.zooms.first().range.start.seconds, 6, 1e-9);
    EXPECT_DOUBLE_EQ(fixture.state().playhead, 6);
}

TEST(ZoomActions, aLaneDrag_ofOneBlockIsAModifyZoom_ofMoreABatch)
{
    VelotrineProject project = zoomProject();
    project.timeline.zooms = { manualBlock(2, 4), manualBlock(8, 10) };
    EditorFixture fixture(project, false);
    ZoomActions zooms(fixture.controller());
    QList<ZoomBlock> moved = project.timeline.zooms;
    moved[0].range = { MediaTime(3), MediaTime(5) };
    zooms.modifyZooms({ moved[0] });
    moved[1].range = { MediaTime(11), MediaTime(12) };
    zooms.modifyZooms(moved);
    QStringList names;
    for (const auto& command : fixture.app().commandStack().undoStack())
        names.append(command->name());
    EXPECT_EQ(names, (QStringList { QStringLiteral("ModifyZoom"), QStringLiteral("BatchModifyZooms") }));
    EXPECT_EQ(
        fixture.app().currentProject()->timeline.zooms.at(1).range, (MediaRange { MediaTime(11), MediaTime(12) }));
}

namespace {

struct ZoomKeyCase {
    const char* name;
    bool overCanvas;
    bool zoomIn;
    double before;
    double after;
    QList<double> canvasZooms;
};

} // namespace

TEST(ZoomActions, zoomInAndOut_actOnTheCanvasUnderThePointer_elseOnTheTimelineWithinItsLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ZoomKeyCase cases[] = {
        { "in", false, true, 60, 90, {} },
        { "out", false, false, 60, 40, {} },
        { "in at 150 stops at 200", false, true, 150, 200, {} },
        { "out at 0.6 stops at 0.5", false, false, 0.6, 0.5, {} },
        { "not a number", false, true, nan, 0.5, {} },
        { "over the canvas, in", true, true, 60, 60, { 1.25 } },
        { "over the canvas, out", true, false, 60, 60, { 0.8 } },
    };
    for (const ZoomKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture fixture(zoomProject(), false);
        ZoomActions zooms(fixture.controller());
        fixture.controller().mutate([&](EditorState& s) { s.timelineZoom = c.before; });
        fixture.hooks->pointerOverCanvas = c.overCanvas;
        zooms.zoomCanvasOrTimeline(c.zoomIn);
        EXPECT_NEAR(fixture.state().timelineZoom, c.after, 1e-9);
        EXPECT_EQ(fixture.hooks->canvasZooms, c.canvasZooms);
    }
}

} // namespace velotrine::test
