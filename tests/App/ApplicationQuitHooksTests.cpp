#include "App/ApplicationQuitHooks.h"
#include "App/EditorCommandHub.h"
#include "App/VelotrineAppDelegate.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include "AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QTimer>

namespace velotrine::test {
namespace {

// The program's own hooks: a playing editor is paused before the quit waits for its save, so
// nothing plays on under the "Saving…" window or the question that may follow it.
TEST(ApplicationQuitHooks, theQuitPausesEveryPlayingEditorBeforeItWaitsForTheSave)
{
    EditorFixture fixture(editorProject(EditorProjectIDs()));
    EditorCommandHub hub;
    hub.publish(fixture.view.get(), fixture.controller().session());
    VelotrineAppDelegate::Hooks hooks = ApplicationQuitHooks::make(hub);
    int quits = 0;
    hooks.quit = [&quits] { ++quits; };
    hooks.confirmQuitWithoutSaving = [](const QString&) { return false; };
    VelotrineAppDelegate delegate(fixture.app(), hooks);
    ASSERT_TRUE(waitUntil([&] { return !fixture.app().isAutosavePending(); }));
    await(fixture.app().saveCurrent());
    ASSERT_TRUE(fixture.app().perform(std::make_shared<AddZoomCommand>(zoomBlock(9, 8.5, 9.5))));

    PlayheadClock& clock = fixture.controller().session().clock();
    fixture.controller().runAction(EditorActionID::togglePlayback);
    ASSERT_TRUE(fixture.state().isPlaying);
    ASSERT_TRUE(clock.isPlaying());

    fixture.harness.saveGate->hold();
    std::optional<bool> playingWhileSaving;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (fixture.harness.saveGate->waitingSaves() == 0)
            return;
        watch.stop();
        playingWhileSaving = fixture.state().isPlaying || clock.isPlaying();
        fixture.harness.saveGate->release();
    });
    watch.start(10);
    delegate.quitFromCloseButton();

    ASSERT_TRUE(playingWhileSaving.has_value()) << "the quit did not wait for its save";
    EXPECT_FALSE(*playingWhileSaving);
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace velotrine::test
