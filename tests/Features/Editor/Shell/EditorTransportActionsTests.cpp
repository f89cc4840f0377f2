#include "App/AppStateTestHarness.h"
#include "Core/Utilities/HostClock.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A controller with its transport actions over its window's playback engine, on a project
// whose timeline runs 60 s and holds a group from 20 to 30 s.
struct TransportEditor {
    TransportEditor()
    {
        VelotrineProject project = titledProject(QStringLiteral("Transport"));
        project.timeline.clips.append(makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 60));
        project.timeline.clips.append(makeClip(group, TrackKind::overlays, ClipKind::group, 20, 10));
        TimelineClip inner = makeClip(innerGroup, TrackKind::overlays, ClipKind::group, 22, 4, 1);
        inner.parentID = group;
        project.timeline.clips.append(inner);
        harness.openWith(QStringLiteral("Transport.zephyrcut"), project);
        EditorController::Services services;
        services.defaults = &defaults;
        controller = std::make_unique<EditorController>(*harness.state, std::move(services));
        engine().playNow = [this] { ++plays; };
        engine().pauseNow = [this] { ++pauses; };
    }

    EditorTransportActions& actions() { return controller->verbs().transport(); }
    PlaybackEngine& engine() { return controller->session().engine(); }
    const EditorState& state() { return controller->state(); }

    QUuid group = QUuid::createUuid();
    QUuid innerGroup = QUuid::createUuid();
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("defaults.json")) };
    int plays = 0;
    int pauses = 0;
    std::unique_ptr<EditorController> controller;
};

TEST(EditorTransportActions, theInAndOutPointsAlwaysLeaveBothEnds_andTurnLoopingOn)
{
    struct Case {
        const char* name;
        bool in;
        double playhead;
        std::optional<double> start, end; // before
        double wantStart, wantEnd;
    };
    for (const Case& c : {
             Case { "in, no out", true, 10, std::nullopt, std::nullopt, 10, 13 },
             Case { "in near the end", true, 59.5, std::nullopt, std::nullopt, 59.5, 60 },
             Case { "in with a clashing out", true, 10, std::nullopt, 10.05, 10, 11 },
             Case { "in before the out", true, 10, std::nullopt, 20, 10, 20 },
             Case { "in past the out", true, 10, std::nullopt, 4, 10, 11 },
             Case { "out, no in", false, 2, std::nullopt, std::nullopt, 0, 2 },
             Case { "out with a clashing in", false, 10, 9.95, std::nullopt, 9, 10 },
             Case { "out after the in", false, 10, 3, std::nullopt, 3, 10 },
         }) {
        TransportEditor e;
        e.controller->mutate([&](EditorState& s) {
            s.playRangeStart = c.start;
            s.playRangeEnd = c.end;
            s.isSettingPlayArea = true;
        });
        e.controller->setPlayhead(c.playhead);
        if (c.in)
            e.actions().setPlayAreaIn();
        else
            e.actions().setPlayAreaOut();
        EXPECT_DOUBLE_EQ(*e.state().playRangeStart, c.wantStart) << c.name;
        EXPECT_DOUBLE_EQ(*e.state().playRangeEnd, c.wantEnd) << c.name;
        EXPECT_TRUE(e.state().playbackLoop) << c.name;
        EXPECT_FALSE(e.state().isSettingPlayArea) << c.name;
    }
}

TEST(EditorTransportActions, stepsStayOnTheTimeline_andTheStartJumpPrefersThePlayArea)
{
    TransportEditor e;
    e.controller->setPlayhead(0.4);
    e.actions().nudgePlayhead(-1);
    EXPECT_EQ(e.state().playhead, 0);
    e.controller->setPlayhead(59.7);
    e.controller->mutate([](EditorState& s) { s.isPlaying = true; });
    e.actions().nudgePlayhead(1);
    EXPECT_EQ(e.state().playhead, 60);
    EXPECT_FALSE(e.state().isPlaying);

    e.actions().jumpToPlaybackStart();
    EXPECT_EQ(e.state().playhead, 0);
    e.actions().openCompound(e.group);
    e.controller->setPlayhead(27);
    e.actions().jumpToPlaybackStart();
    EXPECT_EQ(e.state().playhead, 20);
    e.controller->mutate([](EditorState& s) {
        s.playRangeStart = 9;
        s.playRangeEnd = 3;
    });
    e.actions().jumpToPlaybackStart();
    EXPECT_EQ(e.state().playhead, 3);
}

TEST(EditorTransportActions, aToggleWithin40msOfTheLastIsIgnored)
{
    TransportEditor e;
    e.actions().togglePlayback();
    EXPECT_TRUE(e.state().isPlaying);
    EXPECT_EQ(e.plays, 1);
    e.actions().togglePlayback(); // at once: ignored
    EXPECT_TRUE(e.state().isPlaying);
    e.engine().lastToggleHost = HostClock::now() - 0.05;
    e.actions().togglePlayback();
    EXPECT_FALSE(e.state().isPlaying);
    EXPECT_EQ(e.pauses, 1);

    // Without the preview's play action the window's clock starts itself.
    e.engine().playNow = {};
    e.engine().lastToggleHost = HostClock::now() - 0.05;
    e.actions().togglePlayback();
    EXPECT_TRUE(e.engine().clock().isPlaying());
    e.actions().pausePlaybackNow();
    EXPECT_FALSE(e.engine().clock().isPlaying());
    EXPECT_FALSE(e.state().isPlaying);
}

TEST(EditorTransportActions, compoundRoomsOpenOnceEach_andThePathCutsTheStack)
{
    TransportEditor e;
    e.controller->mutate([](EditorState& s) {
        s.selection.selectClips({ QUuid::createUuid() });
        s.isPlaying = true;
    });
    e.controller->setPlayhead(5);
    e.actions().openCompound(e.group);
    EXPECT_EQ(e.state().compoundEditStack, QList<QUuid> { e.group });
    EXPECT_EQ(e.state().playhead, 20); // outside the group: its start
    EXPECT_FALSE(e.state().isPlaying);
    EXPECT_TRUE(e.state().selection.clipIDs().isEmpty());
    e.controller->setPlayhead(24);
    e.actions().openCompound(e.innerGroup);
    e.actions().openCompound(e.innerGroup);
    EXPECT_EQ(e.state().compoundEditStack, (QList<QUuid> { e.group, e.innerGroup }));
    EXPECT_EQ(e.state().playhead, 24); // inside: stays
    EXPECT_EQ(e.controller->timelineInputs().compoundPath.size(), 2);

    e.actions().openCompound(QUuid::createUuid()); // no such group
    EXPECT_EQ(e.state().compoundEditStack.size(), 2);
    e.actions().selectCompoundPath(QUuid::createUuid()); // not on the path
    EXPECT_EQ(e.state().compoundEditStack.size(), 2);
    e.actions().selectCompoundPath(e.group);
    EXPECT_EQ(e.state().compoundEditStack, QList<QUuid> { e.group });
    e.actions().selectCompoundPath(std::nullopt);
    EXPECT_TRUE(e.state().compoundEditStack.isEmpty());
}

} // namespace
} // namespace velotrine::test
