#include "App/WorkspacePages.h"

#include "App/AppState.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorSidebarWiring.h"
#include "Features/Editor/Shell/EditorView.h"
#include "Features/Library/AssetLibraryView.h"
#include "Features/Library/LibraryView.h"
#include "Features/Library/NewProjectSheet.h"
#include "Features/Screenshots/ScreenshotHubView.h"
#include "Services/AssetLibraryStore.h"

namespace velotrine {

RootView::Factories workspacePages(std::function<void()> openSettings)
{
    RootView::Factories pages;
    pages.library = [](AppState& app, QWidget* parent) -> QWidget* {
        LibraryView::Pages libraryPages;
        libraryPages.assets = [](AppState&, QWidget* parent) -> QWidget* {
            return new AssetLibraryView(AssetLibraryStore::shared(), AssetLibraryView::Style::page, {}, parent);
        };
        libraryPages.screenshots = [](AppState& app, QWidget* parent) -> QWidget* {
            return new ScreenshotHubView(
                ScreenshotHubView::Services::platform(app, parent), &app.recordingSettings(), parent);
        };
        return new LibraryView(app, std::move(libraryPages), parent);
    };
    pages.editor = [openSettings = std::move(openSettings)](AppState& app, QWidget* parent) -> QWidget* {
        EditorView::Options editor;
        editor.openSettings = openSettings;
        editor.left
            = [](EditorController& controller, QWidget* pane) { return makeEditorLeftSidebar(controller, pane); };
        editor.center = [](EditorController& controller, QWidget* pane) -> QWidget* {
            return new EditorPreviewColumn(controller, EditorPreviewColumn::platformEnvironment(), pane);
        };
        editor.right = [](EditorController& controller, QWidget* pane) -> QWidget* {
            return new EditorInspectorColumn(controller, InspectorFactory::standard(), pane);
        };
        return new EditorView(app, std::move(editor), parent);
    };
    pages.newProjectSheet = [](QWidget* parent, std::function<void(const NewProjectRequest&)> create) -> QDialog* {
        return new NewProjectSheet(std::move(create), parent);
    };
    return pages;
}

} // namespace velotrine
