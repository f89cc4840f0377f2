// The canvas and cursor inspectors in the real inspector column on a real AppState: the
// standard factory makes both for the main screen picture, a slider drag is one undo step
// back to the value before it, and a click is one step.

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Inspector/ProjectEffects/CanvasInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Services/FakeDesktopActions.h"
#include "Support/EventLoopWait.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

using namespace velotrine::test;

template <typename View> View* effectColumnInspector(const EditorInspectorColumn& column)
{
    for (InspectorView* view : column.inspectors())
        if (auto* found = dynamic_cast<View*>(view))
            return found;
    return nullptr;
}

// The editor's project with one recorded click, so the cursor inspector shows.
VelotrineProject effectColumnProject(const EditorProjectIDs& ids)
{
    VelotrineProject project = editorProject(ids);
    InteractionEvent click;
    click.id = QUuid::createUuid();
    click.kind = InteractionEventKind::click;
    click.time = MediaTime(1);
    project.interactions.events.append(click);
    return project;
}

class CanvasCursorColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        column = std::make_unique<EditorInspectorColumn>(fixture.controller(), InspectorFactory::standard());
        column->resize(360, 900);
        column->show();
        fixture.controller().mutate(
            [this](EditorState& state) { state.selection.selectClips({ ids.screen }, ids.screen); });
        QApplication::processEvents();
    }

    AppState& app() { return fixture.app(); }
    qsizetype undoSteps() { return app().commandStack().undoStack().size(); }

    EditorProjectIDs ids;
    EditorFixture fixture { effectColumnProject(ids) };
    std::unique_ptr<EditorInspectorColumn> column;
};

TEST_F(CanvasCursorColumnTest, aPaddingDragIsOneUndoStepBackToTheValueBefore)
{
    CanvasInspector* canvas = effectColumnInspector<CanvasInspector>(*column);
    ASSERT_TRUE(canvas) << "the standard factory makes the canvas inspector";
    ASSERT_TRUE(effectColumnInspector<CursorInspector>(*column));
    const double before = app().currentProject()->canvas.padding;
    const qsizetype steps = undoSteps();
    InspectorSlider* padding = canvas->slider(CanvasInspectorEdits::Slider::padding);
    ASSERT_TRUE(padding && padding->isVisibleTo(column.get()));
    dragEffectSliderKnob(padding->track(), 8, 4);
    const double after = app().currentProject()->canvas.padding;
    EXPECT_NE(after, before);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(effectColumnInspector<CanvasInspector>(*column), canvas) << "the same inspector throughout";
    app().undo();
    EXPECT_EQ(app().currentProject()->canvas.padding, before);
    EXPECT_EQ(padding->value(), before) << "the inspector follows the undo";
    app().redo();
    EXPECT_EQ(app().currentProject()->canvas.padding, after);
}

TEST_F(CanvasCursorColumnTest, theBackgroundFileWorkGoesToTheEditorsActions)
{
    CanvasInspector* canvas = effectColumnInspector<CanvasInspector>(*column);
    ASSERT_TRUE(canvas);
    const auto choose = [&](const QString& title) {
        for (QAction* action : canvas->styleMenu()->actions())
            if (action->text() == title)
                action->trigger();
    };
    FakeDesktopActions::State& desktop = FakeDesktopActions::install();
    // Each import of a library file starts (and ends, the file being missing) on its own.
    const auto importsOnce = [&](const QString& file) {
        bool started = false;
        QMetaObject::Connection watch = QObject::connect(&fixture.controller(), &EditorController::stateChanged,
            column.get(), [&] { started = started || fixture.state().isImportingMedia; });
        canvas->inputs().onPickLibraryBackground({ file });
        EXPECT_TRUE(waitUntil([&] { return started && !fixture.state().isImportingMedia; })) << file.toStdString();
        QObject::disconnect(watch);
    };
    choose(QStringLiteral("Image"));
    ASSERT_EQ(app().currentProject()->canvas.backgroundKind, CanvasSettings::BackgroundKind::image);
    QTest::mouseClick(canvas->chooseImageButton(), Qt::LeftButton);
    ASSERT_EQ(desktop.fileRequests.size(), 1);
    EXPECT_TRUE(desktop.fileRequests.last().suffixes.contains(QStringLiteral("png")));
    EXPECT_FALSE(desktop.fileRequests.last().suffixes.contains(QStringLiteral("mov")));
    QTest::mouseClick(canvas->wallpaperButton(), Qt::LeftButton);
    importsOnce(QStringLiteral("/library/a.png"));
    choose(QStringLiteral("Video"));
    QTest::mouseClick(canvas->chooseVideoButton(), Qt::LeftButton);
    ASSERT_EQ(desktop.fileRequests.size(), 2);
    EXPECT_TRUE(desktop.fileRequests.last().suffixes.contains(QStringLiteral("mov")));
    importsOnce(QStringLiteral("/library/b.mov"));
    DesktopActions::install(nullptr);
}

TEST_F(CanvasCursorColumnTest, aLookChipIsOneUndoStep)
{
    CursorInspector* cursor = effectColumnInspector<CursorInspector>(*column);
    ASSERT_TRUE(cursor);
    const CursorEnhancement before = app().currentProject()->cursor;
    const qsizetype steps = undoSteps();
    QTest::mouseClick(cursor->chip(CursorLook::ring), Qt::LeftButton);
    EXPECT_EQ(app().currentProject()->cursor.look, CursorLook::ring);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(cursor->chip(CursorLook::ring)->isSelected());
    app().undo();
    EXPECT_EQ(app().currentProject()->cursor, before);
    EXPECT_FALSE(cursor->chip(CursorLook::ring)->isSelected());
}

} // namespace
} // namespace velotrine
