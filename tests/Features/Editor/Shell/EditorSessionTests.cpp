#include "Features/Editor/Shell/EditorSession.h"

#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// One editor window as the program builds it: the real actions and hooks, the real timeline
// panel and the preview column, each handed the session of the window's controller.
struct SessionWindow {
    SessionWindow()
    {
        harness.openWith(QStringLiteral("Session.zephyrcut"), editorProject(ids));
        EditorView::Options options;
        options.controller.defaults = &defaults;
        options.center = [](EditorController& controller, QWidget* parent) -> QWidget* {
            PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
                std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
            return new EditorPreviewColumn(controller, controller.session().clock(), controller.session().engine(),
                std::move(environment), parent);
        };
        view = std::make_unique<EditorView>(*harness.state, std::move(options));
        view->resize(1480, 920);
        view->show();
        QApplication::processEvents();
    }

    EditorController& controller() { return view->controller(); }
    EditorSession& session() { return controller().session(); }

    EditorProjectIDs ids;
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    std::unique_ptr<EditorView> view;
};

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
    first.controller().actions().togglePlayback();
    EXPECT_TRUE(first.controller().state().isPlaying);
    EXPECT_TRUE(first.session().clock().isPlaying());
    EXPECT_FALSE(second.controller().state().isPlaying);
    EXPECT_FALSE(second.session().clock().isPlaying());
    // The toggle's debounce is the window's own: the other plays at once.
    second.controller().actions().togglePlayback();
    EXPECT_TRUE(second.session().clock().isPlaying());
    first.controller().actions().pausePlaybackNow();
    second.controller().actions().pausePlaybackNow();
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

} // namespace
} // namespace velotrine::test
