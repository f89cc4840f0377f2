#pragma once

class QWidget;

namespace velotrine {

class AssetLibraryStore;
class EditorController;

// The editor's left sidebar over the controller: its state as the sidebar's getters, its
// actions as the sidebar's callbacks, and the open panel shared both ways. No store: the
// user's asset library.
QWidget* makeEditorLeftSidebar(EditorController& controller, QWidget* parent, AssetLibraryStore* store = nullptr);

} // namespace velotrine
