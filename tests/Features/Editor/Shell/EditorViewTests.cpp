#include "App/DesignSystem/EditorChromeSplit.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/ProcessingBanner.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/RootView.h"
#include "Features/Editor/Shell/EditorPanePlaceholders.h"
#include "Features/Editor/Shell/EditorSheetHost.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Shell/EditorToolbar.h"
#include "Features/Editor/Shell/ToolbarLabelButton.h"
#include "Support/EventLoopWait.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// Writes what the test shows where VELOTRINE_SHOTS points, for looking at.
void keepShot(QWidget& widget, const QString& name)
{
    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

TEST(EditorView, laysOutToolbarBannerAndPanesAtTheWindowSize_inBothPalettes)
{
    struct Case {
        const char* name;
        ColorScheme scheme;
    };
    for (const Case& c : { Case { "editor-dark", ColorScheme::dark }, Case { "editor-light", ColorScheme::light } }) {
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(c.scheme), c.scheme);
        EditorProjectIDs ids;
        EditorFixture editor(editorProject(ids));
        editor.app().setProcessingMessage(QStringLiteral("Generating Smart Zoom…"));
        QApplication::processEvents();
        EditorView& view = *editor.view;
        keepShot(view, QString::fromLatin1(c.name));

        EXPECT_EQ(view.toolbar()->geometry(), QRect(0, 0, 1480, EditorToolbar::kHeight)) << c.name;
        EXPECT_TRUE(view.processingBanner()->isVisible()) << c.name;
        EXPECT_EQ(view.processingBanner()->text(), QStringLiteral("Generating Smart Zoom…"));
        EXPECT_EQ(view.leftPane()->width(), 240) << c.name;
        EXPECT_EQ(view.rightPane()->width(), 360) << c.name;
        EXPECT_GE(view.centerPane()->width(), 280) << c.name;
        EXPECT_GT(view.bottomPane()->geometry().top(), view.centerPane()->geometry().bottom()) << c.name;
        EXPECT_TRUE(view.toolbar()->smartZoomButton()->isVisible()) << c.name;

        editor.app().setProcessingMessage(std::nullopt);
        EXPECT_FALSE(view.processingBanner()->isVisible());
        editor.controller().toggleLeftPanel();
        QApplication::processEvents();
        EXPECT_FALSE(view.leftPane()->isVisible());
        EXPECT_TRUE(view.rightPane()->isVisible());
        keepShot(view, QString::fromLatin1(c.name) + QStringLiteral("-no-sidebar"));

        // The sheets the editor raises itself.
        emit editor.timelineEvents().markerRenameRequested(ids.markerA);
        ASSERT_TRUE(view.sheets()->renameSheet());
        keepShot(*view.sheets()->renameSheet(), QString::fromLatin1(c.name) + QStringLiteral("-rename"));
        view.sheets()->renameSheet()->reject();
        editor.controller().mutate([](EditorState& s) { s.cropSheet = CropSheetRoute::layer(QUuid::createUuid()); });
        ASSERT_TRUE(view.sheets()->cropSheet());
        keepShot(*view.sheets()->cropSheet(), QString::fromLatin1(c.name) + QStringLiteral("-crop-unavailable"));
        view.sheets()->cropSheet()->reject();
        QApplication::processEvents();
        EXPECT_FALSE(editor.state().cropSheet);
        EXPECT_FALSE(editor.state().renamingMarkerID);
    }
    VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
}

// The editor hands the focus back after every press (its end of text editing), before the
// release comes. A control the press gave the focus keeps it through that: a kit switch and a
// plain button click at each press and release that arrive apart, as a hand's do, and a
// clicked kit slider takes its arrow keys.
TEST(EditorView, aClickedControlKeepsTheFocusAndItsPressThroughTheEditorsHandBack)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    EditorView& view = *editor.view;
    auto* toggle = new InspectorToggleSwitch(view.rightPane());
    auto* button = new QPushButton(QStringLiteral("Apply"), view.rightPane());
    auto* slider = new InspectorSliderTrack(0, 10, 1, view.rightPane());
    toggle->move(20, 20);
    button->move(20, 60);
    slider->setGeometry(20, 100, 200, 20);
    for (QWidget* control : std::initializer_list<QWidget*> { toggle, button, slider })
        control->show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &view; }, 30000));
    view.setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &view; }, 30000));
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*> { toggle, button }) {
        SCOPED_TRACE(control->metaObject()->className());
        int clicks = 0;
        QObject::connect(control, &QAbstractButton::clicked, [&] { ++clicks; });
        const QPoint centre = control->rect().center();
        for (int i = 1; i <= 3; ++i) {
            QTest::mousePress(control, Qt::LeftButton, {}, centre);
            ASSERT_TRUE(test::runUntilIdle()); // the hand-back has run
            EXPECT_EQ(QApplication::focusWidget(), control);
            QTest::mouseRelease(control, Qt::LeftButton, {}, centre);
            EXPECT_EQ(clicks, i);
        }
    }
    EXPECT_TRUE(toggle->isChecked());

    slider->setRealValue(5);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    ASSERT_TRUE(test::runUntilIdle());
    ASSERT_EQ(QApplication::focusWidget(), slider);
    const double before = slider->realValue();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(slider->realValue(), before + 1);
}

TEST(EditorView, aNewInspectorTitleOpensEverySectionAgain)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    auto* inspector = qobject_cast<EditorInspectorPlaceholder*>(editor.view->rightPane());
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->title(), QStringLiteral("Project"));
    ASSERT_TRUE(editor.state().inspectorBulkExpand);
    editor.controller().mutate([](EditorState& s) {
        s.inspectorSectionsCollapsed = true;
        s.inspectorBulkExpand
            = InspectorBulkExpandToken { QUuid::createUuid(), InspectorBulkExpandToken::Action::collapseAll };
    });
    const QUuid collapse = editor.state().inspectorBulkExpand->id;
    // The same title keeps the sections as they are.
    editor.controller().mutate([](EditorState& s) { s.selection.selectZooms({ QUuid::createUuid() }); });
    EXPECT_EQ(editor.state().inspectorBulkExpand->id, collapse);
    editor.controller().mutate([&](EditorState& s) { s.selection.focusClip(ids.group); });
    EXPECT_EQ(inspector->title(), QStringLiteral("Intro"));
    EXPECT_FALSE(editor.state().inspectorSectionsCollapsed);
    EXPECT_NE(editor.state().inspectorBulkExpand->id, collapse);
    EXPECT_EQ(editor.state().inspectorBulkExpand->action, InspectorBulkExpandToken::Action::expandAll);
    editor.controller().mutate([&](EditorState& s) { s.selection.focusClip(ids.mic); });
    EXPECT_EQ(inspector->title(), QStringLiteral("Microphone"));
}

TEST(EditorView, theInspectorStandInShowsWhatItIsHanded)
{
    using Lines = QList<std::pair<QString, QString>>;
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids));
    const EditorController& c = editor.controller();
    const QString canvas = QString::number(editor.app().currentProject()->canvas.width) + QStringLiteral(" × ")
        + QString::number(editor.app().currentProject()->canvas.height);
    EXPECT_EQ(EditorInspectorPlaceholder::linesFor(c),
        (Lines { { "Canvas", canvas }, { "Duration", "0:10.00" }, { "Clips", "6" }, { "Selected", "Nothing" } }));
    editor.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({ ids.overlay, ids.screen }, ids.overlay);
        s.selection.selectMarkers({ ids.markerA });
    });
    EXPECT_EQ(EditorInspectorPlaceholder::linesFor(c),
        (Lines { { "Kind", "Screen Recording" }, { "Lane", displayName(TrackKind::screen) + " · layer 1" },
            { "Start", "0:02.00" }, { "Duration", "0:03.00" }, { "Selected", "2 clips · 1 bookmark" } }));
    EditorFixture empty;
    EXPECT_TRUE(EditorInspectorPlaceholder::linesFor(empty.controller()).isEmpty());
}

TEST(EditorView, anOpenedProjectShowsInTheEditor_andLibraryLeavesItForTheLibrary)
{
    AppStateHarness harness;
    AppState& app = harness.start();
    RootView::Factories pages;
    pages.editor = [](AppState& state, QWidget* parent) -> QWidget* { return new EditorView(state, {}, parent); };
    RootView root(app, pages);
    root.resize(1480, 920);
    root.show();
    EditorProjectIDs ids;
    await(app.openProject(harness.writePackage(QStringLiteral("Tour.zephyrcut"), editorProject(ids))));
    auto* editor = qobject_cast<EditorView*>(root.page());
    ASSERT_TRUE(editor);
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->controller().timelineInputs().project->id, app.currentProject()->id);

    QTest::mouseClick(editor->toolbar()->libraryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app.route() == AppRoute::library; }));
    EXPECT_FALSE(qobject_cast<EditorView*>(root.page()));
}

} // namespace
} // namespace velotrine::test
