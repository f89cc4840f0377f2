#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/HostClock.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineEarliestMember.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

std::shared_ptr<const VelotrineProject> projectOf(QList<TimelineClip> clips)
{
    auto project = std::make_shared<VelotrineProject>();
    project->timeline.clips = std::move(clips);
    return project;
}

// A model over its own session and clock, with the host clock under the test's control.
struct Fixture {
    double now = 1000;
    HostClock::Override clock { [this] { return now; } };
    TimelineTestSession session;
    PlayheadClock& playheadClock = session.session().clock();
    PlaybackEngine& engine = session.session().engine();
    TimelinePanelModel model { session };
    std::vector<TimelineZoomScrollRequest> requests;

    Fixture()
    {
        QObject::connect(&model, &TimelinePanelModel::zoomScrollRequested,
            [this](const TimelineZoomScrollRequest& request) { requests.push_back(request); });
        TimelinePanelInputs inputs;
        inputs.project = projectOf({ timelineClip(1, TrackKind::screen, 0, 60) });
        inputs.projectRevision = 1;
        model.setInputs(inputs);
        model.setTimelinePaneWidth(1000);
    }

    // A zoom level set long enough ago that the next change starts a gesture of its own.
    void settle(double pixelsPerSecond)
    {
        session.setPixelsPerSecond(pixelsPerSecond);
        now += 1;
        requests.clear();
    }

    // What the lane area does with a request: contentX at viewX, within the scrollable range.
    void apply(const TimelineZoomScrollRequest& request)
    {
        const double maximum = std::max(0.0, request.expectedDocumentWidth - 1000);
        model.setTimelineScrollOrigin(QPointF(-std::clamp(request.contentX - request.viewX, 0.0, maximum), 0));
    }
};

TEST(TimelinePanelModel, eachZoomChangeIsAnchoredOnceWhoeverMakesIt)
{
    Fixture f;
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.project = projectOf({ timelineClip(1, TrackKind::screen, 0, 600) });
    inputs.projectRevision = 2;
    f.model.setInputs(inputs); // long enough to scroll wherever the anchor needs
    f.settle(10);
    f.model.scaleTimelineZoom(1.001);
    EXPECT_TRUE(f.requests.empty()) << "a negligible step changes nothing";
    EXPECT_DOUBLE_EQ(f.session.pixelsPerSecond(), 10);

    const QPointF pointer(700, 20);
    const double anchor = f.model.timeScale().timeAtPaneX(700, 10, 0);
    f.model.scaleTimelineZoom(1.5, pointer);
    ASSERT_EQ(f.requests.size(), 1u) << "the change handler is the only anchoring";
    EXPECT_DOUBLE_EQ(f.session.pixelsPerSecond(), 15);
    f.apply(f.requests.back());
    EXPECT_NEAR(f.model.paneX(anchor), 700, 0.5);

    f.now += 0.2;
    f.model.scaleTimelineZoom(1.5);
    ASSERT_EQ(f.requests.size(), 2u);
    EXPECT_EQ(f.requests[1].id, f.requests[0].id) << "one gesture";
    f.apply(f.requests.back());
    EXPECT_NEAR(f.model.paneX(anchor), 700, 0.5);

    // The editor restoring a level is anchored as well, as a gesture of its own.
    f.now += 0.5;
    f.session.setPixelsPerSecond(40);
    ASSERT_EQ(f.requests.size(), 3u);
    EXPECT_NE(f.requests[2].id, f.requests[0].id);
}

TEST(TimelinePanelModel, zoomWrittenTwiceInOneChangeIsAnchoredFromTheLevelBeforeIt)
{
    Fixture f;
    f.settle(10);
    f.model.setTracksPointer(QPointF(500, 0));
    const double anchor = f.model.timeScale().timeAtPaneX(500, 10, 0);
    f.session.session().mutate([&f](EditorState& state) {
        state.timelineZoom = 12;
        state.timelineZoom = 30;
        EXPECT_TRUE(f.requests.empty());
    });
    ASSERT_EQ(f.requests.size(), 1u);
    f.apply(f.requests.back());
    EXPECT_NEAR(f.model.paneX(anchor), 500, 0.5);
}

TEST(TimelinePanelModel, fitShowsTheOriginAndLeavesAnUnusedSkipForTheNextChange)
{
    Fixture f;
    f.settle(40);

    f.model.fitTimelineToView();
    EXPECT_NEAR(f.session.pixelsPerSecond(), 13.2, 1e-9);
    ASSERT_EQ(f.requests.size(), 1u) << "the level change itself is not anchored";
    EXPECT_DOUBLE_EQ(f.requests.back().contentX, 160) << "the time origin";
    EXPECT_DOUBLE_EQ(f.requests.back().viewX, 172);
    EXPECT_FALSE(f.model.state().zoomGesture.skipsZoomAnchor());

    // Fitting again changes no level: the skip stays and swallows the next change.
    f.requests.clear();
    f.now += 1;
    f.model.fitTimelineToView();
    EXPECT_TRUE(f.model.state().zoomGesture.skipsZoomAnchor());
    ASSERT_EQ(f.requests.size(), 1u);
    f.model.scaleTimelineZoom(2, QPointF(600, 0));
    EXPECT_EQ(f.requests.size(), 1u);
    EXPECT_FALSE(f.model.state().zoomGesture.skipsZoomAnchor());
    f.model.scaleTimelineZoom(2, QPointF(600, 0));
    EXPECT_EQ(f.requests.size(), 2u);
}

TEST(TimelinePanelModel, playheadFollowAndScrollIds)
{
    Fixture f;
    f.settle(1);
    f.session.setPlayhead(MediaTime(987.5 - 160));
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.project = projectOf({ timelineClip(1, TrackKind::screen, 0, 5000) });
    inputs.projectRevision = 2;
    f.model.setInputs(inputs);

    f.model.keepPlayheadInView();
    ASSERT_EQ(f.requests.size(), 1u);
    f.apply(f.requests.back());
    EXPECT_NEAR(f.model.paneX(f.session.playhead().seconds), 986, 1e-9);

    f.model.scrollTimeline(10, 300);
    ASSERT_EQ(f.requests.size(), 2u);
    EXPECT_NE(f.requests[1].id, f.requests[0].id);
    f.playheadClock.setScrubbing(true);
    f.model.scrollTimeline(20, 300);
    EXPECT_EQ(f.requests[2].id, f.requests[1].id) << "a scrub scrolls as one gesture";
    f.playheadClock.setScrubbing(false);
    EXPECT_EQ(f.model.state().zoomScrollRequest, f.requests.back());
}

TEST(TimelinePanelModel, liveScrollOffsetWinsWhereTheScrollViewIsRead)
{
    Fixture f;
    f.session.setPixelsPerSecond(10);
    f.model.setTimelineScrollOrigin(QPointF(0, 0));
    f.model.setLiveScrollX([] { return -200.0; });
    const auto window = f.model.visibleTimelineWindow();
    ASSERT_TRUE(window);
    EXPECT_NEAR(window->start, -81.2, 1e-9);
    EXPECT_NEAR(window->end, 204, 1e-9);
    EXPECT_DOUBLE_EQ(f.model.paneX(0), 160) << "the mapping reads the reported origin";
    f.model.setLiveScrollX({});
    EXPECT_NEAR(f.model.visibleTimelineWindow()->start, -101.2, 1e-9);
}

TEST(TimelinePanelModel, blocksTimelineScrollForEachOfItsCauses)
{
    struct Case {
        const char* cause;
        void (*set)(TimelinePanelInputs&, TimelinePanelState&);
    };
    const Case cases[] = {
        { "export sheet", [](TimelinePanelInputs& in, TimelinePanelState&) { in.blocksExternalScroll = true; } },
        { "header drag",
            [](TimelinePanelInputs&, TimelinePanelState& s) {
                s.draggingVisualLane = TimelineLane { TrackKind::camera, 0 };
            } },
        { "clip move", [](TimelinePanelInputs&, TimelinePanelState& s) { s.clipMoveBuffer.isActive = true; } },
        { "zoom move", [](TimelinePanelInputs&, TimelinePanelState& s) { s.zoomDragBuffer.isMoveActive = true; } },
        { "clip trim", [](TimelinePanelInputs&, TimelinePanelState& s) { s.clipMoveBuffer.edgeID = clipId(1); } },
        { "zoom edge", [](TimelinePanelInputs&, TimelinePanelState& s) { s.zoomDragBuffer.edgeID = clipId(2); } },
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_FALSE(f.model.blocksTimelineScroll());
        TimelinePanelInputs inputs = f.model.inputs();
        c.set(inputs, f.model.state());
        f.model.setInputs(inputs);
        EXPECT_TRUE(f.model.blocksTimelineScroll()) << c.cause;
        f.model.state().clipMoveBuffer.reset();
        f.model.state().zoomDragBuffer.reset();
        f.model.state().draggingVisualLane.reset();
        inputs.blocksExternalScroll = false;
        f.model.setInputs(inputs);
        EXPECT_FALSE(f.model.blocksTimelineScroll()) << c.cause << " cleared";
    }
}

TEST(TimelinePanelModel, voiceoverElapsedReadsTheWallClock)
{
    Fixture f;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    QDateTime wall = start.addMSecs(12'500);
    f.model.setWallClock([&] { return wall; });
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.isRecordingVoiceover = true;
    inputs.voiceoverTimelineStart = 30;
    f.model.setInputs(inputs);
    EXPECT_FALSE(f.model.voiceoverElapsed()) << "no start date";

    inputs.voiceoverStartedAt = start;
    f.model.setInputs(inputs);
    EXPECT_DOUBLE_EQ(*f.model.voiceoverElapsed(), 12.5);
    EXPECT_DOUBLE_EQ(f.model.duration(), 210);

    // The take grows past the microphone clip's start: its lane moves to a layer of its own.
    inputs.project
        = projectOf({ timelineClip(1, TrackKind::screen, 0, 60), timelineClip(2, TrackKind::microphone, 45, 5) });
    inputs.projectRevision = 2;
    f.model.setInputs(inputs);
    EXPECT_FALSE(f.model.lanes().contains(TimelineLane { TrackKind::microphone, 1 }));
    wall = start.addSecs(20);
    EXPECT_TRUE(f.model.lanes().contains(TimelineLane { TrackKind::microphone, 1 }));

    inputs.isRecordingVoiceover = false;
    f.model.setInputs(inputs);
    EXPECT_FALSE(f.model.voiceoverElapsed());
}

TEST(TimelinePanelModel, clipIndexFollowsTheProjectsClips)
{
    Fixture f;
    EXPECT_EQ(f.model.timelineClipIndex().ids(TrackKind::screen, 0).size(), 1);
    const std::uint64_t fingerprint = f.model.state().clipIndexCache.fingerprint();
    f.model.timelineClipIndex();
    EXPECT_EQ(f.model.state().clipIndexCache.fingerprint(), fingerprint);

    f.model.setInputs(TimelinePanelInputs {});
    EXPECT_TRUE(f.model.timelineClipIndex().ids(TrackKind::screen, 0).isEmpty());
    EXPECT_EQ(f.model.lanes(), QList<TimelineLane> { (TimelineLane { TrackKind::zoomPan, 0 }) });
    EXPECT_DOUBLE_EQ(f.model.duration(), 1);
    EXPECT_DOUBLE_EQ(f.model.resolvedPlayhead(7), 1);
}

TEST(TimelinePanelEvents, aReportIsOfferedOnlyWhileSomeoneListens)
{
    TimelinePanelEvents events;
    EXPECT_FALSE(events.offers(&TimelinePanelEvents::compoundOpenRequested));
    QUuid opened;
    const QMetaObject::Connection listening
        = QObject::connect(&events, &TimelinePanelEvents::compoundOpenRequested, [&](const QUuid& id) { opened = id; });
    EXPECT_TRUE(events.offers(&TimelinePanelEvents::compoundOpenRequested));
    EXPECT_FALSE(events.offers(&TimelinePanelEvents::transitionAdded)) << "each report on its own";
    emit events.compoundOpenRequested(clipId(4));
    EXPECT_EQ(opened, clipId(4));
    QObject::disconnect(listening);
    EXPECT_FALSE(events.offers(&TimelinePanelEvents::compoundOpenRequested));
}

TEST(TimelineEarliestMember, picksTheEarliestItemWithTiesInStoredOrder)
{
    const QList<TimelineClip> clips = {
        timelineClip(1, TrackKind::screen, 5, 1),
        timelineClip(2, TrackKind::camera, 2, 1),
        timelineClip(3, TrackKind::music, 2, 1),
        timelineClip(4, TrackKind::screen, 0, 1),
    };
    struct Case {
        QSet<QUuid> ids;
        std::optional<QUuid> expected;
    };
    const Case cases[] = {
        { { clipId(1), clipId(2), clipId(3) }, clipId(2) },
        { { clipId(3), clipId(2) }, clipId(2) },
        { { clipId(1), clipId(4) }, clipId(4) },
        { { clipId(9), clipId(1) }, clipId(1) },
        { { clipId(9) }, std::nullopt },
        { {}, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineEarliestMember::clip(c.ids, clips), c.expected);

    ZoomBlock late;
    late.id = clipId(10);
    late.range = MediaRange { MediaTime(8), MediaTime(9) };
    ZoomBlock early = late;
    early.id = clipId(11);
    early.range = MediaRange { MediaTime(1), MediaTime(20) };
    EXPECT_EQ(TimelineEarliestMember::zoom({ clipId(10), clipId(11) }, { late, early }), clipId(11));

    const QList<InteractionTrack::MappedKeyChip> chips
        = { { clipId(20), QStringLiteral("A"), 3.0 }, { clipId(21), QStringLiteral("B"), 1.0 } };
    EXPECT_EQ(TimelineEarliestMember::keyChip({ clipId(20), clipId(21) }, chips), clipId(21));
}

} // namespace
} // namespace velotrine
