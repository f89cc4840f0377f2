#include "App/AppStateTestHarness.h"
#include "App/WorkspaceWindow.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotEditorView.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {

namespace {

// Edit ▸ Undo is enabled whenever the open project has history, on the same Ctrl+Z as the
// screenshot editor's own undo: in the editor the key is the editor's.
TEST(ScreenshotEditorWorkspace, ctrlZTakesBackTheNewestMarkAndLeavesTheProjectAlone)
{
    AppStateHarness harness;
    harness.start();
    VelotrineProject project = titledProject(QStringLiteral("History"));
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    AppState& state = harness.openWith(QStringLiteral("History.zephyrcut"), project);
    ASSERT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 1, 2))));
    ASSERT_TRUE(state.commandStack().canUndo());

    QPointer<ScreenshotEditorView> editor;
    RootView::Factories pages;
    pages.library = [&editor](AppState&, QWidget* parent) -> QWidget* {
        QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkGray);
        editor = new ScreenshotEditorView(picture, {}, nullptr, parent);
        return editor;
    };
    WorkspaceWindow window(state, pages);
    state.setRoute(AppRoute::library);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(state.currentProject());

    ScreenshotCanvas* canvas = editor->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(canvas, QPoint(80, 60));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(120, 120));
    QTest::mouseMove(canvas, QPoint(200, 160));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 160));
    ASSERT_EQ(editor->state().shapes.size(), 2);
    const QUuid older = editor->state().shapes[0].id;

    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(editor->state().shapes.size(), 1);
    EXPECT_EQ(editor->state().shapes[0].id, older);
    EXPECT_EQ(state.currentProject()->timeline.zooms.size(), 1) << "the project's edit stays";
    EXPECT_TRUE(state.commandStack().canUndo());
}

} // namespace

} // namespace velotrine::test
