#include "Core/Commands/ModifyClipCommand.h"
#include "Features/Editor/Inspector/InspectorTestHost.h"
#include "Features/Editor/Inspector/LiveClipEditSession.h"
#include "Support/ManualCommitTimer.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::ManualCommitTimer;

TimelineClip sessionClip(double size)
{
    TimelineClip clip;
    clip.id = QUuid::fromString(QStringLiteral("{6A2B4C1D-0000-4000-8000-00000000A001}"));
    clip.track = TrackKind::overlays;
    clip.kind = ClipKind::title;
    clip.duration = MediaTime(4);
    clip.textStyle = TextClipStyle();
    clip.textStyle->fontSize = size;
    return clip;
}

struct SessionLog {
    QList<double> live;
    QList<std::pair<double, double>> commits;
};

LiveClipEditSession::Callbacks sessionLogCallbacks(SessionLog& log)
{
    return { [&log](const TimelineClip& clip) { log.live.append(clip.textStyle->fontSize); },
        [&log](const TimelineClip& before, const TimelineClip& after) {
            log.commits.append({ before.textStyle->fontSize, after.textStyle->fontSize });
        } };
}

TEST(LiveClipEditSession, aBurstIsLiveThenOneCommit)
{
    using Mode = LiveClipEditSession::CommitMode;
    ManualCommitTimer::State clock;
    SessionLog log;
    LiveClipEditSession session(std::make_unique<ManualCommitTimer>(clock));
    session.setCallbacks(sessionLogCallbacks(log));
    session.hostClipChanged(sessionClip(40));

    // Ten values within 150 ms: ten live steps and one commit, 200 ms after the last.
    for (int i = 1; i <= 10; ++i) {
        session.emitEdit(sessionClip(40 + i), Mode::debounced);
        ManualCommitTimer::advance(clock, 15);
        session.hostClipChanged(sessionClip(0)); // the echo never replaces the open burst
    }
    EXPECT_EQ(log.live.size(), 10);
    EXPECT_TRUE(log.commits.isEmpty());
    ManualCommitTimer::advance(clock, 199 - 15);
    EXPECT_TRUE(log.commits.isEmpty()) << "not before 200 ms after the last value";
    ManualCommitTimer::advance(clock, 1);
    ASSERT_EQ(log.commits.size(), 1);
    EXPECT_EQ(log.commits.first(), std::make_pair(40.0, 50.0));
    ManualCommitTimer::advance(clock, 1000);
    EXPECT_EQ(log.commits.size(), 1);

    // An immediate edit takes the earlier edits of its burst along, and nothing follows.
    session.hostClipChanged(sessionClip(50));
    session.emitEdit(sessionClip(51), Mode::debounced);
    session.emitEdit(sessionClip(52), Mode::immediately);
    ASSERT_EQ(log.commits.size(), 2);
    EXPECT_EQ(log.commits.last(), std::make_pair(50.0, 52.0));
    ManualCommitTimer::advance(clock, 1000);
    EXPECT_EQ(log.commits.size(), 2);

    // Another clip commits the old burst first; a flush commits at once.
    session.emitEdit(sessionClip(53), Mode::debounced);
    session.clipIdentityChanged(sessionClip(10));
    ASSERT_EQ(log.commits.size(), 3);
    EXPECT_EQ(log.commits.last(), std::make_pair(52.0, 53.0));
    session.emitEdit(sessionClip(11), Mode::debounced);
    session.flush();
    EXPECT_EQ(log.commits.last(), std::make_pair(10.0, 11.0));
    EXPECT_FALSE(session.hasPendingCommit());
}

TEST(LiveClipEditSession, reentrantFlushesAndTheDestructorNeverCommitTwice)
{
    using Mode = LiveClipEditSession::CommitMode;
    ManualCommitTimer::State clock;
    SessionLog log;
    int commits = 0;
    {
        LiveClipEditSession session(std::make_unique<ManualCommitTimer>(clock));
        LiveClipEditSession::Callbacks callbacks = sessionLogCallbacks(log);
        // The host's road flushes pending edits from inside both calls.
        callbacks.onLive = [&](const TimelineClip& clip) {
            log.live.append(clip.textStyle->fontSize);
            session.flush();
        };
        callbacks.onCommit = [&](const TimelineClip&, const TimelineClip&) {
            ++commits;
            session.flush();
            session.commitNow();
        };
        session.setCallbacks(callbacks);
        session.hostClipChanged(sessionClip(20));
        session.emitEdit(sessionClip(21), Mode::debounced);
        EXPECT_EQ(commits, 0) << "a flush from inside onLive is ignored";
        ManualCommitTimer::advance(clock, 200);
        EXPECT_EQ(commits, 1);
        session.emitEdit(sessionClip(22), Mode::debounced);
    }
    EXPECT_EQ(commits, 1) << "the destructor drops the waiting burst without calling back";
    ManualCommitTimer::advance(clock, 1000);
    EXPECT_EQ(commits, 1);
}

// A burst still waiting when something else edits the project goes out first, so the other
// edit is never reverted by a late commit.
TEST(LiveClipEditSession, aWaitingBurstIsFlushedBeforeAnUndoOrAnotherCommand)
{
    using Mode = LiveClipEditSession::CommitMode;
    VelotrineProject project = test::titledProject(QStringLiteral("Bursts"));
    project.timeline.clips.append(sessionClip(40));
    test::InspectorTestHost host(project);
    const QUuid id = sessionClip(40).id;
    ManualCommitTimer::State clock;
    LiveClipEditSession session(std::make_unique<ManualCommitTimer>(clock));
    session.setCallbacks({ [&](const TimelineClip& clip) { host.app().replaceClipLive(clip); },
        [&](const TimelineClip& before, const TimelineClip& after) { host.app().finishLiveClipEdit(before, after); } });
    QObject::connect(&host.app(), &AppState::pendingEditsFlushRequested, &session, &LiveClipEditSession::flush);
    const int steps = host.undoCount();

    // A "Size" drag, then an undo 100 ms later: the undo takes back exactly the drag.
    session.hostClipChanged(host.clip(id));
    for (double size : { 44.0, 48.0, 52.0 }) {
        TimelineClip edited = *session.liveCopy();
        edited.textStyle->fontSize = size;
        session.emitEdit(edited, Mode::debounced);
    }
    ManualCommitTimer::advance(clock, 100);
    host.app().undo();
    EXPECT_EQ(host.undoCount(), steps);
    EXPECT_DOUBLE_EQ(host.clip(id).textStyle->fontSize, 40);
    ManualCommitTimer::advance(clock, 1000);
    EXPECT_DOUBLE_EQ(host.clip(id).textStyle->fontSize, 40) << "no late commit after the undo";
    host.app().redo();
    EXPECT_DOUBLE_EQ(host.clip(id).textStyle->fontSize, 52);

    // An edit, then a command that moves the clip 100 ms later: the move stays, and two
    // undos take back the move and then the edit.
    session.hostClipChanged(host.clip(id));
    TimelineClip edited = *session.liveCopy();
    edited.textStyle->fontSize = 60;
    session.emitEdit(edited, Mode::debounced);
    ManualCommitTimer::advance(clock, 100);
    TimelineClip moved = host.clip(id);
    moved.start = MediaTime(1.5);
    ASSERT_TRUE(host.app().perform(std::make_shared<ModifyClipCommand>(moved)));
    ManualCommitTimer::advance(clock, 1000);
    EXPECT_DOUBLE_EQ(host.clip(id).start.seconds, 1.5) << "the move is kept";
    EXPECT_DOUBLE_EQ(host.clip(id).textStyle->fontSize, 60);
    host.app().undo();
    EXPECT_DOUBLE_EQ(host.clip(id).start.seconds, 0);
    EXPECT_DOUBLE_EQ(host.clip(id).textStyle->fontSize, 60);
    host.app().undo();
    EXPECT_DOUBLE_EQ(host.clip(id).textStyle->fontSize, 52);
}

} // namespace
} // namespace velotrine
