#include "Features/Timeline/Panel/TimelineScrubGesture.h"

#include "Features/Timeline/Panel/TimelineEdgeScroll.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

struct ScrubFixture : test::LaneAreaFixture {
    int requests = 0;
    int laneRepaints = 0;
    int playheadWrites = 0;
    int froze = 0;

    ScrubFixture()
    {
        session.setSnapEnabled(false);
        session.setPixelsPerSecond(50);
        setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 120) }));
        area->show();
        QObject::connect(&model, &TimelinePanelModel::zoomScrollRequested, [this] { ++requests; });
        QObject::connect(&model, &TimelinePanelModel::repaintRequested, [this] { ++laneRepaints; });
        QObject::connect(&session.session(), &EditorSession::playheadChanged, [this] { ++playheadWrites; });
        engine.freezePlayhead = [this] { ++froze; };
    }
    void mouse(QEvent::Type type, double x, Qt::MouseButtons buttons)
    {
        const QPointF at(x, 10);
        QMouseEvent event(type, at, viewport()->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport(), &event);
    }
};

TEST(TimelineScrubGesture, aScrubMovesTheClockAndCommitsOnce)
{
    ScrubFixture f;
    f.playheadClock.startPlaying(3, 1);
    f.calls.calls.clear();
    const double r = TimelineEdgeScroll::rightEdge(f.model.state().timelinePaneWidth);
    f.mouse(QEvent::MouseButtonPress, 300, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        f.mouse(QEvent::MouseMove, 300 + i * 20, Qt::LeftButton);
    EXPECT_EQ(f.calls.calls, (QStringList { QStringLiteral("focus"), QStringLiteral("beginScrub") }));
    EXPECT_FALSE(f.playheadClock.isPlaying());
    EXPECT_EQ(f.playheadWrites, 0) << "the session's playhead waits for the release";
    EXPECT_EQ(f.laneRepaints, 0);
    const double last = f.model.timeScale().timeAtPaneX(500, 50, f.model.timeScale().scrollX);
    EXPECT_NEAR(f.playheadClock.mediaAtAnchor(), last, 1e-9);
    ASSERT_LT(500, r);
    f.mouse(QEvent::MouseButtonRelease, 500, Qt::NoButton);
    EXPECT_EQ(f.playheadWrites, 1);
    EXPECT_NEAR(f.session.playhead().seconds, last, 1e-9);
    EXPECT_EQ(f.froze, 1);
    EXPECT_FALSE(f.playheadClock.isPlaying());
    EXPECT_FALSE(f.playheadClock.isScrubbing());
    EXPECT_FALSE(f.model.state().scrubOriginSeconds);
}

TEST(TimelineScrubGesture, pastTheRightEdgeItScrollsAtMostTwentyFiveTimesASecondAndKeepsThePreviewedTime)
{
    ScrubFixture f;
    const double r = TimelineEdgeScroll::rightEdge(f.model.state().timelinePaneWidth);
    f.mouse(QEvent::MouseButtonPress, 400, Qt::LeftButton);
    f.requests = 0;
    // A move every 5 ms for a second, 100 points past R.
    for (int i = 0; i < 200; ++i) {
        f.now += 0.005;
        f.mouse(QEvent::MouseMove, r + 100, Qt::LeftButton);
    }
    EXPECT_LE(f.requests, 25);
    EXPECT_GE(f.requests, 20);
    // One more step inside the rate limit, so the scroll stays as the step found it.
    f.mouse(QEvent::MouseMove, r + 100, Qt::LeftButton);
    const double previewed = f.playheadClock.mediaAtAnchor();
    // 100 points past R at 50 pt/s: 2 s beyond the time at R.
    const TimelineTimeScale scale = f.model.timeScale();
    EXPECT_NEAR(previewed, scale.timeAtPaneX(r, 50, scale.scrollX) + 2, 1e-6);
    f.mouse(QEvent::MouseButtonRelease, r + 100, Qt::NoButton);
    EXPECT_NEAR(f.session.playhead().seconds, previewed, 1e-9) << "not the time at R";
}

TEST(TimelineScrubGesture, aLostReleaseStillCommits)
{
    ScrubFixture f;
    f.mouse(QEvent::MouseButtonPress, 300, Qt::LeftButton);
    f.mouse(QEvent::MouseMove, 420, Qt::LeftButton);
    const double previewed = f.playheadClock.mediaAtAnchor();
    f.mouse(QEvent::MouseMove, 460, Qt::NoButton); // the release went to a popup
    EXPECT_EQ(f.playheadWrites, 1);
    EXPECT_NEAR(f.session.playhead().seconds, previewed, 1e-9);
    EXPECT_FALSE(f.model.state().scrubOriginSeconds);
}

TEST(TimelineScrubGesture, itemDragsScrollOnlyWhenTheLanesAreWideEnough)
{
    ScrubFixture f;
    f.model.setTimelinePaneWidth(148 + 48);
    f.requests = 0;
    f.model.autoScrollDuringItemDrag(5000, 30);
    f.model.autoScrollDuringItemDrag(-500, 1);
    EXPECT_EQ(f.requests, 0);
    f.model.setTimelinePaneWidth(1000);
    f.now += 1;
    f.model.autoScrollDuringItemDrag(5000, 30);
    EXPECT_EQ(f.requests, 1);
    f.model.autoScrollDuringItemDrag(5000, 30);
    EXPECT_EQ(f.requests, 1) << "within 0.04 s of the last";
}

} // namespace
} // namespace velotrine
