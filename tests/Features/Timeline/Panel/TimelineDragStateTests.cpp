#include "Features/Timeline/Panel/TimelineDragState.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePanelChangeWatcher.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelinePanelUpkeep.h"
#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

TEST(TimelineDragState, beginEdgeStartsAfreshAndTheOriginsGiveTheirExtremes)
{
    ClipMoveBuffer buffer;
    buffer.isActive = true;
    buffer.ids = { clipId(1) };
    buffer.origins = { { clipId(1), ClipGeometry { 1, 2 } } };
    buffer.homeLanes = { { clipId(1), TimelineLane::of(TrackKind::screen, 0) } };
    buffer.anchorID = clipId(1);
    const QHash<QUuid, ClipGeometry> origins { { clipId(2), ClipGeometry { 4, 1 } },
        { clipId(3), ClipGeometry { 2, 5 } } };
    buffer.beginEdge(clipId(2), Edge::trailing, origins);
    EXPECT_FALSE(buffer.isActive) << "the move is dropped";
    EXPECT_TRUE(buffer.ids.isEmpty());
    EXPECT_TRUE(buffer.origins.isEmpty());
    EXPECT_TRUE(buffer.homeLanes.isEmpty());
    EXPECT_FALSE(buffer.anchorID);
    EXPECT_EQ(buffer.edgeID, clipId(2));
    EXPECT_EQ(buffer.edge, Edge::trailing);
    EXPECT_EQ(buffer.edgeOrigin, (ClipGeometry { 4, 1 }));
    EXPECT_EQ(QSet<QUuid>(buffer.edgeIDs.cbegin(), buffer.edgeIDs.cend()), (QSet<QUuid> { clipId(2), clipId(3) }));
    EXPECT_EQ(buffer.edgeOrigins, origins);

    buffer.beginEdge(clipId(9), Edge::leading, origins);
    EXPECT_FALSE(buffer.edgeOrigin) << "an anchor without origin";
    EXPECT_EQ(buffer.edgeIDs.size(), 2) << "only the keys of the origins";

    EXPECT_EQ(earliestStart(origins), 2);
    EXPECT_EQ(latestEnd(origins), 7);
    EXPECT_FALSE(earliestStart(QHash<QUuid, ClipGeometry>()));
    EXPECT_FALSE(latestEnd(QHash<QUuid, ZoomGeometry>()));
    const QHash<QUuid, ZoomGeometry> zooms { { clipId(1), ZoomGeometry { 3, 4 } },
        { clipId(2), ZoomGeometry { 1, 9 } } };
    EXPECT_EQ(earliestStart(zooms), 1);
    EXPECT_EQ(latestEnd(zooms), 9);
}

TEST(TimelineDragState, laneMembershipAndPinnedClips)
{
    auto project = test::panelProject({ timelineClip(1, TrackKind::screen, 0, 2),
        timelineClip(2, TrackKind::screen, 3, 2), timelineClip(3, TrackKind::screen, 0, 2, 1) });
    const TimelineClipIndex index(project->timeline.clips);
    const TimelineLane home = TimelineLane::of(TrackKind::screen, 0);
    const TimelineLane other = TimelineLane::of(TrackKind::screen, 1);
    const TimelineClip& first = project->timeline.clips[0];
    auto numbers = [&](const QList<const TimelineClip*>& clips) {
        QSet<QUuid> out;
        for (const TimelineClip* clip : clips)
            out.insert(clip->id);
        return out;
    };

    TimelinePanelState state;
    EXPECT_TRUE(clipBelongs(first, home, state));
    EXPECT_FALSE(clipBelongs(first, other, state));
    EXPECT_EQ(numbers(clipsOnLane(home, project.get(), index, state)), (QSet<QUuid> { clipId(1), clipId(2) }));
    EXPECT_TRUE(clipsOnLane(home, nullptr, index, state).isEmpty());

    state.clipLanePreview = { { clipId(1), other } };
    EXPECT_FALSE(clipBelongs(first, home, state)) << "a lane preview decides";
    EXPECT_EQ(numbers(clipsOnLane(other, project.get(), index, state)), (QSet<QUuid> { clipId(1), clipId(3) }));

    state.clipMoveBuffer.isActive = true;
    state.clipMoveBuffer.homeLanes = { { clipId(1), home } };
    EXPECT_TRUE(clipBelongs(first, home, state)) << "a moved clip stays home for the whole move";
    EXPECT_EQ(numbers(clipsOnLane(other, project.get(), index, state)), QSet<QUuid> { clipId(3) });

    // Pinned: previews, the focus, an active move's clips, and every trimmed clip.
    state = TimelinePanelState();
    state.clipPreview = { { clipId(1), ClipGeometry {} } };
    state.clipMoveBuffer.ids = { clipId(2) };
    state.clipMoveBuffer.edgeIDs = { clipId(4) };
    EXPECT_EQ(pinnedTimelineClipIDs(state, clipId(3)), (QSet<QUuid> { clipId(1), clipId(3), clipId(4) }))
        << "the move's ids only while it is active";
    state.clipMoveBuffer.isActive = true;
    EXPECT_TRUE(pinnedTimelineClipIDs(state, std::nullopt).contains(clipId(2)));
}

// The pruning after a change of the project, against the drag state's rules.
struct PruneFixture : test::PanelModelFixture {
    TimelinePanelUpkeep upkeep { model };
    std::shared_ptr<VelotrineProject> project;

    PruneFixture()
    {
        TimelineClip keyed = timelineClip(1, TrackKind::screen, 0, 4);
        LayerKeyframe key;
        key.id = clipId(50);
        keyed.keyframes = { key };
        project = test::panelProject({ keyed, timelineClip(2, TrackKind::screen, 5, 2),
            timelineClip(3, TrackKind::screen, 8, 2), timelineClip(4, TrackKind::screen, 12, 2) });
        project->timeline.zooms = { test::zoomBlock(1, 0, 2), test::zoomBlock(2, 3, 4) };
        setProject(project);
    }
    void remove(QList<int> numbers)
    {
        auto next = std::make_shared<VelotrineProject>(*project);
        next->timeline.clips.removeIf([&](const TimelineClip& clip) {
            for (int n : numbers)
                if (clip.id == clipId(n))
                    return true;
            return false;
        });
        project = next;
        setProject(next);
        upkeep.pruneStaleState();
    }
};

TEST(TimelineDragState, pruningFollowsTheDragStateTable)
{
    {
        SCOPED_TRACE("a change while nothing is dragged");
        PruneFixture f;
        TimelinePanelState& s = f.model.state();
        s.clipLanePreview = { { clipId(1), TimelineLane::of(TrackKind::screen, 1) } };
        s.clipPreview = { { clipId(1), {} }, { clipId(2), {} } };
        s.zoomPreview = { { clipId(1001), {} }, { clipId(1009), {} } };
        s.clipMoveBuffer.ids = { clipId(1) };
        s.zoomDragBuffer.ids = { clipId(1001) };
        f.remove({ 2 });
        EXPECT_TRUE(s.clipLanePreview.isEmpty()) << "even for clips that still exist";
        EXPECT_EQ(s.clipMoveBuffer, ClipMoveBuffer());
        EXPECT_EQ(s.zoomDragBuffer, ZoomDragBuffer());
        EXPECT_EQ(s.clipPreview.keys(), QList<QUuid> { clipId(1) });
        EXPECT_EQ(s.zoomPreview.keys(), QList<QUuid> { clipId(1001) });
    }
    {
        SCOPED_TRACE("the anchor of a running move is deleted");
        PruneFixture f;
        TimelinePanelState& s = f.model.state();
        s.dragSession = DragSession { DragSession::ClipMove {} };
        s.clipMoveBuffer.isActive = true;
        s.clipMoveBuffer.ids = { clipId(2), clipId(3), clipId(4) };
        s.clipMoveBuffer.anchorID = clipId(2);
        f.remove({ 2 });
        EXPECT_EQ(s.clipMoveBuffer.anchorID, clipId(3));
        EXPECT_TRUE(s.clipMoveBuffer.isActive);
        f.remove({ 3, 4 });
        EXPECT_FALSE(s.clipMoveBuffer.anchorID) << "none left";
    }
    {
        SCOPED_TRACE("the clip under a trim is deleted");
        PruneFixture f;
        TimelinePanelState& s = f.model.state();
        s.dragSession = DragSession { DragSession::ClipEdge { clipId(2), Edge::trailing, {} } };
        s.clipMoveBuffer.beginEdge(
            clipId(2), Edge::trailing, { { clipId(2), ClipGeometry { 5, 2 } }, { clipId(3), ClipGeometry { 8, 2 } } });
        f.remove({ 2 });
        EXPECT_FALSE(s.clipMoveBuffer.edgeID);
        EXPECT_FALSE(s.clipMoveBuffer.edgeOrigin);
        EXPECT_TRUE(s.clipMoveBuffer.edgeOrigins.isEmpty());
        EXPECT_EQ(s.clipMoveBuffer.edge, Edge::trailing);
        EXPECT_EQ(s.clipMoveBuffer.edgeIDs.size(), 2);
    }
    {
        SCOPED_TRACE("every change ends a keyframe drag; a focused clip deleted");
        PruneFixture f;
        TimelinePanelState& s = f.model.state();
        s.keyframeDragBuffer.isActive = true;
        s.keyframeDragBuffer.clipID = clipId(1);
        s.keyframeTimePreview = { { clipId(50), 1.5 } };
        f.session.setSelectedClipIDs({ clipId(4), clipId(3), clipId(2) });
        f.session.setFocusedClipID(clipId(2));
        f.remove({ 2 });
        EXPECT_EQ(s.keyframeDragBuffer, KeyframeDragBuffer());
        EXPECT_TRUE(s.keyframeTimePreview.isEmpty());
        EXPECT_EQ(f.session.focusedClipID(), clipId(3)) << "the earlier of the two left";
    }
    {
        SCOPED_TRACE("closing the project keeps only the bookmarks");
        PruneFixture f;
        f.session.setSelectedClipIDs({ clipId(1) });
        f.session.setFocusedClipID(clipId(1));
        f.session.setSelectedZoomIDs({ clipId(1001) });
        f.session.setFocusedZoomID(clipId(1001));
        f.session.setSelectedKeyframeIDs({ clipId(50) });
        f.session.setSelectedKeyEventIDs({ clipId(60) });
        f.session.setKeyDisplaySelected(true);
        f.session.setSelectedMarkerIDs({ clipId(70) });
        f.model.state().clipPreview = { { clipId(1), {} } };
        f.setProject(nullptr);
        f.upkeep.pruneStaleState();
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
        EXPECT_FALSE(f.session.focusedClipID());
        EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
        EXPECT_FALSE(f.session.focusedZoomID());
        EXPECT_TRUE(f.session.selectedKeyframeIDs().isEmpty());
        EXPECT_TRUE(f.session.selectedKeyEventIDs().isEmpty());
        EXPECT_FALSE(f.session.keyDisplaySelected());
        EXPECT_TRUE(f.model.state().clipPreview.isEmpty());
        EXPECT_EQ(f.session.selectedMarkerIDs(), QSet<QUuid> { clipId(70) });
    }
}

TEST(TimelineDragState, aLiveKeyframeTimeAloneRunsNoPrune)
{
    PruneFixture f;
    TimelinePanelChangeWatcher watcher(f.model, f.upkeep);
    KeyframeDragBuffer& drag = f.model.state().keyframeDragBuffer;
    drag.isActive = true;
    drag.clipID = clipId(1);
    // What a live keyframe drag writes on every move: a new revision with a new time.
    auto moved = std::make_shared<VelotrineProject>(*f.project);
    moved->timeline.clips[0].keyframes[0].time = 1.25;
    f.setProject(moved);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(drag.isActive) << "the drag goes on";
    // A real change of the clips prunes, on the next turn of the event loop.
    auto again = std::make_shared<VelotrineProject>(*moved);
    again->timeline.clips.removeLast();
    f.setProject(again);
    EXPECT_TRUE(test::waitUntil([&] { return !drag.isActive; }, 30000));
}

TEST(TimelineDragState, theKeyDisplayLaneStaysSelectedWhileOneChipExists)
{
    PruneFixture f;
    auto withKeys = std::make_shared<VelotrineProject>(*f.project);
    InteractionEvent press;
    press.id = clipId(60);
    press.time = MediaTime(1);
    press.kind = InteractionEventKind::keyActivity;
    press.keyLabel = QStringLiteral("a");
    withKeys->interactions.events = { press };
    f.setProject(withKeys);
    f.session.setKeyDisplaySelected(true);
    f.upkeep.pruneStaleState();
    EXPECT_TRUE(f.session.keyDisplaySelected()) << "one chip on the main screen clip";
    auto noScreen = std::make_shared<VelotrineProject>(*withKeys);
    noScreen->timeline.clips.clear();
    f.setProject(noScreen);
    f.upkeep.pruneStaleState();
    EXPECT_FALSE(f.session.keyDisplaySelected()) << "no screen clip maps the press";
}

} // namespace
} // namespace velotrine
