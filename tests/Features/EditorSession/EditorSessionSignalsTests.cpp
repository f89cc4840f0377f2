#include "Features/EditorSession/EditorSession.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(EditorSessionSignals, selectionChangedOnlyWhenTheSelectionChanges)
{
    TimelineTestSession window;
    EditorSession& session = window;
    QStringList heard;
    QObject::connect(&session, &EditorSession::selectionChanged, [&] { heard << QStringLiteral("selection"); });
    QObject::connect(&session, &EditorSession::stateChanged, [&] { heard << QStringLiteral("state"); });
    QObject::connect(&session, &EditorSession::playheadChanged, [&] { heard << QStringLiteral("playhead"); });
    const QUuid clip = QUuid::createUuid();

    session.changeSelection([&](EditorSelection& s) { s.selectOnlyClip(clip); });
    EXPECT_EQ(heard, (QStringList { "selection", "state" }));
    EXPECT_EQ(session.selection().clipIDs(), QSet<QUuid> { clip });
    EXPECT_EQ(session.state().selection.focusedClipID(), clip);

    // Writing the same selection again, or another field, is no selection change.
    heard.clear();
    session.changeSelection([&](EditorSelection& s) { s.selectOnlyClip(clip); });
    session.mutate([](EditorState& s) { s.addingZoom = true; });
    EXPECT_EQ(heard, (QStringList { "state", "state" }));
    // The panels' own signals come before the state's, each only for its change.
    QStringList typed;
    QObject::connect(&session, &EditorSession::timelineZoomChanged, [&] { typed << QStringLiteral("zoom"); });
    QObject::connect(&session, &EditorSession::playAreaChanged, [&] { typed << QStringLiteral("playArea"); });
    QObject::connect(&session, &EditorSession::addingZoomChanged, [&] { typed << QStringLiteral("addingZoom"); });
    QObject::connect(&session, &EditorSession::stateChanged, [&] { typed << QStringLiteral("state"); });
    session.setTimelineZoom(90);
    session.setTimelineZoom(90);
    session.mutate([](EditorState& s) {
        s.playRangeEnd = 4.0;
        s.addingZoom = false;
    });
    session.mutate([](EditorState& s) { s.playbackLoop = true; });
    EXPECT_EQ(typed, (QStringList { "zoom", "state", "playArea", "addingZoom", "state", "playArea", "state" }));

    // The playhead signals alone, and only when it moves.
    heard.clear();
    session.setPlayhead(2.5);
    session.setPlayhead(2.5);
    EXPECT_EQ(heard, QStringList { "playhead" });
    EXPECT_EQ(session.playhead(), 2.5);

    heard.clear();
    session.mutate([](EditorState& s) { s.selection.clear(); });
    EXPECT_EQ(heard, (QStringList { "selection", "state" }));
    EXPECT_FALSE(session.selection().hasTimelineSelection());
}

TEST(EditorSessionSignals, twoSessionsSignalOnlyTheirOwnChanges)
{
    TimelineTestSession firstWindow;
    TimelineTestSession secondWindow;
    EditorSession& first = firstWindow;
    EditorSession& second = secondWindow;
    QSignalSpy firstHeard(&first, &EditorSession::selectionChanged);
    QSignalSpy secondHeard(&second, &EditorSession::selectionChanged);
    second.changeSelection([](EditorSelection& s) { s.selectTransition(QUuid::createUuid()); });
    EXPECT_EQ(firstHeard.count(), 0);
    EXPECT_EQ(secondHeard.count(), 1);
    EXPECT_FALSE(first.selection().hasTimelineSelection());
}

} // namespace
} // namespace velotrine::test
