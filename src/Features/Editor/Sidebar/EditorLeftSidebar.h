#pragma once

#include "Features/Editor/Sidebar/EditorSidebarHost.h"
#include "Features/EditorSession/EditorLeftPanel.h"

#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velotrine {

class AppState;
class AssetLibraryStore;
class ProjectPanel;
class SidebarAccordionHeader;

// The editor's left column: the five panels as an accordion (at most one open, the project
// panel at start; the open body takes the height the headers leave and is made anew each
// time it opens), the media-removal and project-deletion confirmations, and the actions
// behind them and behind the asset library's add-to-timeline. Main thread.
class EditorLeftSidebar : public QWidget {
    Q_OBJECT

public:
    EditorLeftSidebar(AppState& state, EditorSidebarHost host, QWidget* parent = nullptr);
    ~EditorLeftSidebar() override;

    std::optional<EditorLeftPanel> expandedPanel() const { return m_expanded; }
    void setExpandedPanel(std::optional<EditorLeftPanel> panel);
    // A header's click: activates the window, then opens the panel or, when it is the open
    // one, closes every panel.
    void toggle(EditorLeftPanel panel);

    // The media bin asks to remove an item: raises "Remove from project?".
    void setPendingDeleteMedia(std::optional<MediaReference> media);
    const std::optional<MediaReference>& pendingDeleteMedia() const { return m_pendingDelete; }
    // Raises "Delete this project?".
    void setConfirmDeleteProject(bool confirm);
    bool confirmDeleteProject() const { return m_confirmDeleteProject; }

    // One RemoveProjectMediaCommand for the given ids, then the previews, selections and the
    // preview and media-library counters are reset (also after a failed command).
    void removeProjectMedia(const QList<QUuid>& mediaIDs);
    // Copies the asset into the project at the playhead, on the lane of its category.
    void addAssetToTimeline(const AssetLibraryItem& item);

    // The track an asset of a category is placed on; none lets the import choose (video).
    static std::optional<TrackKind> trackFor(AssetLibraryCategory category);

    SidebarAccordionHeader* header(EditorLeftPanel panel) const { return m_headers.value(panel); }
    QWidget* body() const { return m_body; }
    ProjectPanel* projectPanel() const;
    QMessageBox* removalDialog() const { return m_removalDialog; }
    QMessageBox* deleteProjectDialog() const { return m_deleteDialog; }
    // True while the project panel edits the title: the editor's shortcuts stay off.
    bool isEditingTitle() const;

signals:
    void expandedPanelChanged();
    void editingTitleChanged(bool editing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildBody();
    QWidget* makeBody(EditorLeftPanel panel);
    void syncRemovalDialog();
    void syncDeleteDialog();
    AssetLibraryStore& assetStore() const;

    AppState& m_state;
    EditorSidebarHost m_host;
    std::optional<EditorLeftPanel> m_expanded = EditorLeftPanel::project;
    QVBoxLayout* m_column = nullptr;
    QMap<EditorLeftPanel, SidebarAccordionHeader*> m_headers;
    QWidget* m_body = nullptr;
    std::optional<MediaReference> m_pendingDelete;
    bool m_confirmDeleteProject = false;
    QPointer<QMessageBox> m_removalDialog;
    QPointer<QMessageBox> m_deleteDialog;
};

} // namespace velotrine
