#include "App/DesignSystem/VelotrineAppearance.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Shell/EditorSidebarWiring.h"
#include "Features/Editor/Sidebar/EditorLeftSidebar.h"

#include "Services/AssetLibraryStore.h"
#include <QMessageBox>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(EditorSidebarWiring, theOpenPanelIsSharedBothWays)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids), false);
    QTemporaryDir library;
    AssetLibraryStore store(library.filePath(QStringLiteral("Library")), AssetLibraryStore::Probe {});
    editor.view.reset();
    EditorView::Options options;
    options.left = [&](EditorController& controller, QWidget* parent) {
        return makeEditorLeftSidebar(controller, parent, &store);
    };
    editor.view = std::make_unique<EditorView>(editor.app(), std::move(options));
    editor.view->resize(1480, 920);
    editor.view->show();
    QApplication::processEvents();
    auto* sidebar = qobject_cast<EditorLeftSidebar*>(editor.view->leftPane());
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->expandedPanel(), EditorLeftPanel::project);

    editor.view->controller().mutate([](EditorState& s) { s.expandedPanel = EditorLeftPanel::captions; });
    EXPECT_EQ(sidebar->expandedPanel(), EditorLeftPanel::captions);
    sidebar->setExpandedPanel(EditorLeftPanel::media);
    EXPECT_EQ(editor.view->controller().state().expandedPanel, EditorLeftPanel::media);
    sidebar->toggle(EditorLeftPanel::media);
    EXPECT_FALSE(editor.view->controller().state().expandedPanel);

    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (!folder.isEmpty()) {
        VelotrineAppearance::syncPalette(VelotrinePalette::light(), ColorScheme::light);
        VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
        sidebar->setExpandedPanel(EditorLeftPanel::project);
        QApplication::processEvents();
        editor.view->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/editor-with-sidebar.png"));
    }
}

} // namespace
} // namespace velotrine::test
