#include "Features/EditorSession/EditorSession.h"

#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorSessionWindow.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Gestures/TimelineSelection.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A shape on the overlays track over the first ten seconds, centred at (0.3, 0.5).
std::function<void(VelotrineProject&)> withShape(const QUuid& id)
{
    return [id](VelotrineProject& project) {
        TimelineClip shape = makeClip(id, TrackKind::overlays, ClipKind::shape, 0, 10, 3);
        shape.shapeStyle = ShapeClipStyle {};
        shape.transform.x = 0.3;
        shape.transform.y = 0.5;
        shape.transform.width = 0.2;
        shape.transform.height = 0.2;
        project.timeline.clips.append(shape);
    };
}

double shapeX(const VelotrineProject& project, const QUuid& id)
{
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.id == id)
            return clip.transform.x;
    return -1;
}

TEST(EditorSession, twoEditorWindowsKeepTheirOwnClockAndPlayback)
{
    SessionWindow first;
    SessionWindow second;
    ASSERT_NE(&first.session(), &second.session());
    // Each window's preview and playhead line installed their handlers in their own session.
    for (SessionWindow* window : { &first, &second }) {
        const PlaybackEngine& engine = window->session().engine();
        EXPECT_EQ(&engine.clock(), &window->session().clock());
        EXPECT_TRUE(engine.playNow && engine.pauseNow);
        EXPECT_TRUE(engine.freezePlayhead && engine.renderPlayhead);
    }

    // Playing one plays only its own clock.
    first.controller().verbs().transport().togglePlayback();
    EXPECT_TRUE(first.controller().state().isPlaying);
    EXPECT_TRUE(first.session().clock().isPlaying());
    EXPECT_FALSE(second.controller().state().isPlaying);
    EXPECT_FALSE(second.session().clock().isPlaying());
    // The toggle's debounce is the window's own: the other plays at once.
    second.controller().verbs().transport().togglePlayback();
    EXPECT_TRUE(second.session().clock().isPlaying());
    first.controller().verbs().transport().pausePlaybackNow();
    second.controller().verbs().transport().pausePlaybackNow();
    EXPECT_FALSE(first.session().clock().isPlaying());
    EXPECT_FALSE(second.session().clock().isPlaying());

    // A re-anchor (a snap, a placed take) moves only its own clock.
    const double secondAnchor = second.session().clock().mediaAtAnchor();
    ASSERT_NE(secondAnchor, 7.5);
    first.controller().playbackHooks().reanchorPlayheadClock(7.5);
    EXPECT_DOUBLE_EQ(first.session().clock().mediaAtAnchor(), 7.5);
    EXPECT_DOUBLE_EQ(second.session().clock().mediaAtAnchor(), secondAnchor);

    // A window that goes takes its handlers with it and leaves the other's in place.
    first.view->hide();
    QApplication::processEvents();
    EXPECT_FALSE(first.session().engine().renderPlayhead);
    EXPECT_TRUE(second.session().engine().renderPlayhead);
    first.view.reset();
    PlaybackEngine& remaining = second.session().engine();
    ASSERT_TRUE(remaining.playNow && remaining.freezePlayhead);
    remaining.playNow();
    EXPECT_TRUE(second.session().clock().isPlaying());
    remaining.pause();
    EXPECT_FALSE(second.session().clock().isPlaying());
}

// Each window's canvas presses go to its own bridge and controller, and typing in one window
// gates only its own editor's keys; closing one leaves the other's canvas working.
TEST(EditorSession, canvasPressesAndTypingReachOnlyTheirOwnEditor)
{
    const QUuid firstShape = QUuid::createUuid();
    const QUuid secondShape = QUuid::createUuid();
    SessionWindow first(withShape(firstShape));
    SessionWindow second(withShape(secondShape));
    CanvasEditorBridge& firstBridge = first.session().canvasBridge();
    CanvasEditorBridge& secondBridge = second.session().canvasBridge();
    ASSERT_NE(&firstBridge, &secondBridge);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return firstBridge.catcher() == &first.stage() && secondBridge.catcher() == &second.stage(); }, 20000))
        << "the window shown last does not take the first one's canvas";

    first.click(first.at(0.3, 0.5));
    EXPECT_EQ(first.controller().state().selection.clipIDs(), QSet<QUuid> { firstShape });
    EXPECT_TRUE(second.controller().state().selection.clipIDs().isEmpty());
    second.click(second.at(0.3, 0.5));
    EXPECT_EQ(second.controller().state().selection.clipIDs(), QSet<QUuid> { secondShape });
    EXPECT_EQ(first.controller().state().selection.clipIDs(), QSet<QUuid> { firstShape });

    // A move on the first canvas is one edit of the first project.
    first.send(QEvent::MouseButtonPress, first.at(0.3, 0.5));
    first.send(QEvent::MouseMove, first.at(0.4, 0.5));
    first.send(QEvent::MouseButtonRelease, first.at(0.4, 0.5));
    EXPECT_NEAR(shapeX(first.project(), firstShape), 0.4, 0.01);
    EXPECT_TRUE(first.harness.state->commandStack().canUndo());
    EXPECT_DOUBLE_EQ(shapeX(second.project(), secondShape), 0.3);
    EXPECT_FALSE(second.harness.state->commandStack().canUndo());

    // A text field of the first window: only the first editor stands its keys down.
    auto* field = new QLineEdit(first.view.get());
    field->show();
    first.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.view.get()));
    field->setFocus();
    QApplication::processEvents();
    EditorTypingSession::refreshOf(field);
    second.session().typing().refresh();
    EXPECT_TRUE(first.controller().playbackHooks().isTyping());
    EXPECT_FALSE(second.controller().playbackHooks().isTyping());

    // The first goes; the second's canvas still picks and moves.
    first.view.reset();
    QApplication::processEvents();
    EXPECT_EQ(secondBridge.catcher(), &second.stage());
    second.controller().mutate([](EditorState& state) { state.selection.selectClips({}); });
    second.send(QEvent::MouseButtonPress, second.at(0.3, 0.5));
    second.send(QEvent::MouseMove, second.at(0.2, 0.5));
    second.send(QEvent::MouseButtonRelease, second.at(0.2, 0.5));
    EXPECT_EQ(second.controller().state().selection.clipIDs(), QSet<QUuid> { secondShape });
    EXPECT_NEAR(shapeX(second.project(), secondShape), 0.2, 0.01);
}

// Each window's timeline panel reads and writes its own session: a click in one selects there
// and shows there only, and clearing the other leaves it alone.
TEST(EditorSession, eachTimelineSelectsInItsOwnWindowOnly)
{
    SessionWindow first;
    SessionWindow second;
    const auto panelOf = [](SessionWindow& window) -> TimelineViewPanel& {
        auto* panel = window.view->findChild<TimelineViewPanel*>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    };
    const auto summaryOf = [&](SessionWindow& window) {
        return panelOf(window).findChild<QAbstractButton*>(QStringLiteral("timelineSelectionSummary"));
    };
    ASSERT_EQ(&panelOf(first).model().session(), &first.session());
    ASSERT_EQ(&panelOf(second).model().session(), &second.session());

    const TimelineClip* screen = nullptr;
    for (const TimelineClip& clip : first.project().timeline.clips)
        if (clip.id == first.ids.screen)
            screen = &clip;
    ASSERT_NE(screen, nullptr);
    TimelineSelection::selectClip(panelOf(first).model(), *screen);
    EXPECT_TRUE(first.controller().state().selection.clipIDs().contains(first.ids.screen));
    EXPECT_TRUE(second.controller().state().selection.clipIDs().isEmpty());
    EXPECT_FALSE(summaryOf(first)->isHidden());
    EXPECT_TRUE(summaryOf(second)->isHidden());

    second.controller().mutate(
        [&](EditorState& s) { s.selection.selectMarkers({ second.ids.markerA }, second.ids.markerA); });
    second.controller().clearTimelineSelection();
    EXPECT_TRUE(first.controller().state().selection.clipIDs().contains(first.ids.screen));
    EXPECT_FALSE(summaryOf(first)->isHidden());
}

// Space after a click just below the timeline's toolbar, as a user starts: play, pause, and
// the next play goes on from where the pause left the playhead.
TEST(EditorSession, spaceResumesFromThePausedPlayhead)
{
    SessionWindow window;
    window.activate();
    const auto* toolbar = window.view->findChild<TimelineToolbar*>();
    ASSERT_TRUE(toolbar);
    const QPoint spot = toolbar->mapTo(window.view.get(), QPoint(toolbar->width() / 2, toolbar->height() + 4));
    QWidget* below = window.view->childAt(spot);
    ASSERT_TRUE(below);
    QTest::mouseClick(below, Qt::LeftButton, Qt::NoModifier, below->mapFrom(window.view.get(), spot));

    PlayheadClock& clock = window.session().clock();
    window.pressSpace();
    ASSERT_TRUE(window.controller().state().isPlaying);
    ASSERT_TRUE(test::waitUntil([&] { return clock.currentSeconds(HostClock::now()) > 0.3; }));
    window.pressSpace();
    ASSERT_FALSE(window.controller().state().isPlaying);
    const double paused = clock.seconds();
    EXPECT_GT(paused, 0.3);
    EXPECT_NEAR(window.controller().state().playhead, paused, 0.001);

    window.pressSpace();
    ASSERT_TRUE(window.controller().state().isPlaying);
    EXPECT_TRUE(clock.isPlaying());
    EXPECT_GE(clock.mediaAtAnchor(), paused - 0.001);
    ASSERT_TRUE(test::waitUntil([&] { return clock.currentSeconds(HostClock::now()) > paused + 0.1; }));
    window.pressSpace();
    EXPECT_FALSE(window.controller().state().isPlaying);
    EXPECT_GT(window.controller().state().playhead, paused);
}

// After playback stopped at the end, Space starts again from the beginning; the editor keeps
// that playhead, so a later change of its state does not throw playback back to the end.
TEST(EditorSession, playAfterTheEndRestartsAndAPauseStaysThere)
{
    SessionWindow window([](VelotrineProject& project) {
        project.timeline.clips.removeIf([](const TimelineClip& clip) { return clip.start.seconds >= 1; });
        for (TimelineClip& clip : project.timeline.clips)
            clip.duration = MediaTime(1);
    });
    ASSERT_NEAR(window.project().timeline.duration().seconds, 1, 1e-9);
    window.activate();
    window.click(window.at(0.5, 0.5));
    const EditorState& state = window.controller().state();
    window.pressSpace();
    ASSERT_TRUE(state.isPlaying);
    ASSERT_TRUE(test::waitUntil([&] { return !state.isPlaying; }));
    EXPECT_GT(state.playhead, 0.9);

    window.pressSpace();
    ASSERT_TRUE(state.isPlaying);
    EXPECT_LT(window.session().clock().mediaAtAnchor(), 0.05);
    EXPECT_LT(state.playhead, 0.05);
    window.controller().mutate([](EditorState& s) { s.addingZoom = !s.addingZoom; });
    window.pressSpace();
    EXPECT_FALSE(state.isPlaying);
    EXPECT_LT(state.playhead, 0.9);
}

} // namespace
} // namespace velotrine::test
