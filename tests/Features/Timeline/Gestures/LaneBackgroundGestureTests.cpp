#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Gestures/LaneBackgroundGesture.h"

#include "ClipGestureFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kMarqueeScreen { TrackKind::screen, 0 };
const TimelineLane kMarqueeBroll { TrackKind::broll, 0 };
const TimelineLane kMarqueeMusic { TrackKind::music, 0 };
const TimelineLane kMarqueeZoom { TrackKind::zoomPan, 0 };
const TimelineLane kMarqueeMarkers { TrackKind::markers, 0 };

// Clips 1...3 on the screen, b-roll and music lanes, each 1...3 s (lane x 112...312); clip 4
// on b-roll at 5...6 s; a zoom block 1...2 s and a bookmark at 2.5 s.
std::shared_ptr<VelotrineProject> marqueeProject()
{
    auto project
        = test::panelProject({ timelineClip(1, TrackKind::screen, 1, 2), timelineClip(2, TrackKind::broll, 1, 2),
            timelineClip(3, TrackKind::music, 1, 2), timelineClip(4, TrackKind::broll, 5, 1) });
    project->timeline.zooms = { test::zoomBlock(1, 1, 2) };
    TimelineMarker marker;
    marker.id = clipId(600);
    marker.time = MediaTime(2.5);
    project->timeline.markers = { marker };
    return project;
}

struct MarqueeArea : test::ClipGestureArea {
    MarqueeArea()
        : ClipGestureArea({})
    {
        setProjectShowingUtilityLanes(marqueeProject());
        EXPECT_EQ(model.lanes(), (QList<TimelineLane> { kMarqueeBroll, kMarqueeScreen, kMarqueeZoom, kMarqueeMusic }));
    }
};

TEST(LaneBackgroundGesture, marqueeSelectsWhatTheBandTouches)
{
    struct Case {
        const char* name;
        TimelineLane from;
        double laneX;
        // Offsets; the first move starts the marquee.
        QList<QPoint> path;
        QSet<QUuid> clips;
        QSet<QUuid> zooms = {};
        QSet<QUuid> markers = {};
    };
    const Case cases[] = {
        { "a horizontal band over one lane", kMarqueeBroll, 50, { { 100, 0 }, { 200, 0 } }, { clipId(2) } },
        { "a band touching only a clip's end", kMarqueeBroll, 312, { { 100, 0 }, { 150, 0 } }, { clipId(2) } },
        { "a band that ends just before a clip", kMarqueeBroll, 40, { { 30, 0 }, { 60, 0 } }, {} },
        { "1 pt sideways, 7 pt down, within the lane: nothing changes", kMarqueeBroll, 400, { { 1, 7 } },
            { clipId(9) } },
        { "straight up from the zoom lane over screen and b-roll at 2.5 s", kMarqueeZoom, 262,
            { { 0, -10 }, { 0, -96 } }, { clipId(1), clipId(2) } },
        { "straight up at 4 s, between clips", kMarqueeZoom, 412, { { 0, -10 }, { 0, -144 } }, {} },
        { "a band on the zoom lane takes its blocks", kMarqueeZoom, 250, { { 10, 0 }, { -150, 0 } }, {},
            { test::zoomBlock(1, 1, 2).id } },
    };
    for (const Case& c : cases) {
        MarqueeArea f;
        f.session.setSelectedClipIDs({ clipId(9) });
        const int fromIndex = f.laneIndex(c.from);
        ASSERT_GE(fromIndex, 0) << c.name;
        f.drag(f.at(c.from, c.laneX, 20), c.path);
        EXPECT_EQ(f.session.selectedClipIDs(), c.clips) << c.name;
        EXPECT_EQ(f.session.selectedZoomIDs(), c.zooms) << c.name;
        EXPECT_EQ(f.session.selectedMarkerIDs(), c.markers) << c.name;
        EXPECT_FALSE(f.model.state().marquee) << c.name << ": the band goes with the release";
        EXPECT_FALSE(f.model.state().dragSession) << c.name;
    }
}

TEST(LaneBackgroundGesture, theBandStepsOneLanePer48PointsFromALaneBackground)
{
    MarqueeArea f;
    const QList<TimelineLane> lanes = f.model.lanes();
    ASSERT_GE(lanes.size(), 4);
    const TimelineLane third = lanes[3];
    const QPoint from = f.at(third, 700, 10);
    f.press(from);
    f.move(from + QPoint(-10, -10));
    f.move(from + QPoint(-20, -100));
    ASSERT_TRUE(f.model.state().marquee);
    EXPECT_EQ(f.model.state().marquee->startTrackIndex, 3);
    EXPECT_EQ(f.model.state().marquee->currentTrackIndex, 1) << "100 / 48 rounds to 2 lanes";
    f.release(from + QPoint(-20, -100));
}

TEST(LaneBackgroundGesture, ctrlAtTheStartAddsAndKeepsWhatTheBandLeaves)
{
    MarqueeArea f;
    f.session.setSelectedClipIDs({ clipId(1) });
    const QPoint from = f.at(kMarqueeBroll, 50, 20);
    f.held = Qt::ControlModifier;
    f.press(from);
    f.move(from + QPoint(10, 0));
    f.held = {};
    f.move(from + QPoint(560, 0));
    EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { clipId(1), clipId(2), clipId(4) }));
    f.move(from + QPoint(100, 0));
    f.release(from + QPoint(100, 0));
    EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { clipId(1), clipId(2), clipId(4) }))
        << "the band shrank away from clip 4, which stays";

    MarqueeArea g;
    g.session.setSelectedClipIDs({ clipId(1) });
    const QPoint start = g.at(kMarqueeBroll, 50, 20);
    g.press(start);
    g.move(start + QPoint(10, 0));
    g.held = Qt::ControlModifier;
    g.move(start + QPoint(200, 0));
    g.release(start + QPoint(200, 0));
    EXPECT_EQ(g.session.selectedClipIDs(), QSet<QUuid> { clipId(2) }) << "Ctrl pressed later changes nothing";
}

TEST(LaneBackgroundGesture, clicksOnEmptySpace)
{
    struct Case {
        const char* name;
        TimelineLane lane;
        double laneX;
        int travel = 0;
        Qt::KeyboardModifiers held = {};
        std::function<void(test::ClipGestureArea&)> setUp = {};
        bool clears = true;
        int bookmarks = 0;
        QList<double> zooms = {};
    };
    const Case cases[] = {
        { "a plain click clears", kMarqueeBroll, 800 },
        { "a 5 pt drag is still a click", kMarqueeBroll, 800, 5 },
        { "Shift keeps the selection", kMarqueeBroll, 800, 0, Qt::ShiftModifier, {}, false },
        { "0.03 s after it: a new zoom block there", kMarqueeZoom, 215, 0, {}, {}, false, 0, { 2.03 } },
        { "a locked zoom lane only clears", kMarqueeZoom, 215, 0, {},
            [](test::ClipGestureArea& f) {
                auto project = std::make_shared<VelotrineProject>(*f.model.project());
                project->timeline.lockedLanes = { kMarqueeZoom.id() };
                f.setProjectShowingUtilityLanes(project);
            },
            true },
    };
    for (const Case& c : cases) {
        MarqueeArea f;
        if (c.setUp)
            c.setUp(f);
        f.session.setSelectedClipIDs({ clipId(1) });
        f.session.setSelectedMarkerIDs({ clipId(600) });
        f.session.setPlayhead(MediaTime(0.5));
        f.held = c.held;
        const QPoint at = f.at(c.lane, c.laneX, 10);
        f.drag(at, { QPoint(c.travel, 0) });
        EXPECT_EQ(f.session.selectedClipIDs().isEmpty(), c.clears) << c.name;
        EXPECT_EQ(f.session.selectedMarkerIDs().isEmpty(), c.clears) << c.name;
        EXPECT_EQ(f.bookmarks, c.bookmarks) << c.name;
        ASSERT_EQ(f.zoomsAdded.size(), c.zooms.size()) << c.name;
        for (int i = 0; i < c.zooms.size(); ++i)
            EXPECT_NEAR(f.zoomsAdded[i], c.zooms[i], 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(f.session.playhead().seconds, 0.5) << c.name << ": no click moves the playhead";
    }
}

// A gesture over a hand-made layout of a bookmark lane and a zoom lane at 100 px/s, for the
// clicks the block hits around them would otherwise take.
struct UtilityLaneClicks : test::PanelModelFixture {
    TimelineLaneLayout layout;
    std::shared_ptr<ClipGestureHost> host;
    LaneBackgroundGesture gesture;
    int bookmarks = 0;
    QList<double> zoomsAdded;

    UtilityLaneClicks()
        : layout(TimelineLaneLayout::build({ kMarqueeMarkers, kMarqueeZoom }, { 44, 44 }, 1000, 300, 30, 100))
        , host(std::make_shared<ClipGestureHost>(ClipGestureHost { model,
              [this] {
                  TimelinePaintContext context;
                  context.model = &model;
                  context.layout = &layout;
                  context.viewport = QRectF(0, 0, 1000, 300);
                  context.pixelsPerSecond = 100;
                  return context;
              },
              {} }))
        , gesture(host)
    {
        session.setPixelsPerSecond(100);
        session.setSnapEnabled(false);
        QObject::connect(
            &model.events(), &TimelinePanelEvents::actionTriggered, [run = [this] { ++bookmarks; }](EditorActionID id) {
                if (id == EditorActionID::addMarkerAtPlayhead)
                    run();
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::zoomAddRequested,
            [this](double seconds) { zoomsAdded.append(seconds); });
        setProject(marqueeProject());
    }
    // A click at the time `seconds` on row `row`.
    void click(int row, double seconds, Qt::KeyboardModifiers modifiers = {})
    {
        TimelinePointer pointer;
        pointer.pane = QPointF(TimelinePaintContext::kLabelWidth + 12 + seconds * 100, layout.rows[row].top + 10);
        pointer.modifiers = modifiers;
        gesture.change(pointer);
        gesture.end(pointer);
    }
};

TEST(LaneBackgroundGesture, utilityLaneClicksAskForBookmarksAndZoomBlocks)
{
    struct Case {
        const char* name;
        int row;
        double seconds;
        Qt::KeyboardModifiers modifiers;
        bool clears;
        int bookmarks;
        QList<double> zooms;
    };
    const Case cases[] = {
        { "the bookmark lane asks for a bookmark and keeps the selection", 0, 4, {}, false, 1, {} },
        { "with Shift too", 0, 4, Qt::ShiftModifier, false, 1, {} },
        { "0.01 s after a zoom block counts as a click near it", 1, 2.01, {}, true, 0, {} },
        { "and keeps the selection with Shift", 1, 2.01, Qt::ShiftModifier, false, 0, {} },
        { "0.01 s before it too", 1, 0.99, {}, true, 0, {} },
        { "0.03 s after it asks for a zoom block there", 1, 2.03, {}, false, 0, { 2.03 } },
    };
    for (const Case& c : cases) {
        UtilityLaneClicks f;
        f.session.setSelectedClipIDs({ clipId(1) });
        f.session.setPlayhead(MediaTime(0.5));
        f.click(c.row, c.seconds, c.modifiers);
        EXPECT_EQ(f.session.selectedClipIDs().isEmpty(), c.clears) << c.name;
        EXPECT_EQ(f.bookmarks, c.bookmarks) << c.name;
        ASSERT_EQ(f.zoomsAdded.size(), c.zooms.size()) << c.name;
        for (int i = 0; i < c.zooms.size(); ++i)
            EXPECT_NEAR(f.zoomsAdded[i], c.zooms[i], 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(f.session.playhead().seconds, 0.5) << c.name;
    }
}

TEST(LaneBackgroundGesture, aMarqueeOverClipLanesEmptiesTheZoomAndBookmarkSelections)
{
    MarqueeArea f;
    f.session.setSelectedZoomIDs({ test::zoomBlock(1, 1, 2).id });
    f.session.setSelectedMarkerIDs({ clipId(600) });
    f.session.setFocusedMarkerID(clipId(600));
    f.drag(f.at(kMarqueeBroll, 50, 20), { { 10, 0 }, { 200, 48 } });
    EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { clipId(1), clipId(2) }));
    EXPECT_EQ(f.session.focusedClipID(), clipId(1)) << "the first hit in document order";
    EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
    EXPECT_TRUE(f.session.selectedMarkerIDs().isEmpty());
    EXPECT_FALSE(f.session.focusedMarkerID());
}

} // namespace
} // namespace velotrine
