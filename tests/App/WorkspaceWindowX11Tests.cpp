// The workspace window opened on a real X server without a window manager, where nothing
// but the program itself makes a new window active: Space plays in a fresh editor at once.

#include "App/EditorCommandHub.h"
#include "App/WorkspaceWindow.h"
#include "Features/Editor/Shell/EditorView.h"

#include "AppStateTestHarness.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace velotrine {

namespace {

using namespace std::chrono_literals;

void spacePlaysInAFreshlyOpenedEditorWithoutAClick()
{
    test::AppStateHarness harness;
    VelotrineProject project = test::titledProject(QStringLiteral("Space"));
    project.timeline.clips = { test::makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 10) };
    harness.openWith(QStringLiteral("Space.zephyrcut"), project);
    harness.state->setRoute(AppRoute::editor);
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("editor-defaults.json")));
    EditorView* view = nullptr;
    RootView::Factories factories;
    factories.editor = [&](AppState& state, QWidget* parent) {
        EditorView::Options options;
        options.controller.playbackHooks = std::make_unique<test::FakeEditorPlaybackHooks>();
        options.controller.defaults = &defaults;
        view = new EditorView(state, std::move(options), parent);
        return view;
    };
    WorkspaceWindow window(*harness.state, std::move(factories));
    window.bringForward();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }, 30s)) << "active without a click";
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view)
        << "the keys go to the editor";
    ASSERT_FALSE(view->controller().state().isPlaying);

    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("space") }), 0);
    EXPECT_TRUE(test::waitUntil([&] { return view->controller().state().isPlaying; }, 30s)) << "Space plays";
    EditorCommandHub::shared().withdraw(&window);
}

[[maybe_unused]] const bool workspaceX11Registered
    = test::registerPickerChild("WorkspaceWindowUnderX", "space", spacePlaysInAFreshlyOpenedEditorWithoutAClick);

} // namespace

TEST(WorkspaceWindowX11, spacePlaysInAFreshlyOpenedEditorWithoutAClick)
{
    test::XvfbServer server(QSize(1280, 720));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    test::runPickerChildren(server.displayName(), QStringLiteral("WorkspaceWindowUnderX.*"), 1);
}

} // namespace velotrine
