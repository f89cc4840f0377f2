#pragma once

#include "App/ProjectSummary.h"
#include "Features/Library/LibraryNav.h"

#include <QObject>

#include <optional>

namespace velotrine {

class AppState;

// What the library window shows beyond the application state: the page, and the project
// whose delete confirmation or rename dialog is open. The dialogs only show this state, so
// their rules hold without widgets. Main thread.
class LibraryViewState : public QObject {
    Q_OBJECT

public:
    explicit LibraryViewState(AppState& app, QObject* parent = nullptr);

    LibraryNav selectedNav() const { return m_selectedNav; }
    void setSelectedNav(LibraryNav nav);

    const std::optional<ProjectSummary>& projectPendingDelete() const { return m_pendingDelete; }
    const std::optional<ProjectSummary>& projectPendingRename() const { return m_pendingRename; }
    QString renameDraft() const { return m_renameDraft; }
    void setRenameDraft(const QString& draft) { m_renameDraft = draft; }

    // From a card: the confirmation, or the rename dialog filled with the current title.
    void requestDelete(const ProjectSummary& project);
    void requestRename(const ProjectSummary& project);

    // The dialogs' buttons. The pending project is cleared before the state is asked, and
    // the operation runs on without the view.
    void confirmDelete();
    void cancelDelete();
    void confirmRename();
    void cancelRename();

signals:
    void selectedNavChanged(LibraryNav nav);
    void projectPendingDeleteChanged();
    void projectPendingRenameChanged();

private:
    AppState& m_app;
    LibraryNav m_selectedNav = LibraryNav::projects;
    std::optional<ProjectSummary> m_pendingDelete;
    std::optional<ProjectSummary> m_pendingRename;
    QString m_renameDraft;
};

} // namespace velotrine
