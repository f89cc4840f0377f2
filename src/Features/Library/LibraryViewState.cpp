#include "Features/Library/LibraryViewState.h"

#include "App/AppState.h"

namespace velotrine {

LibraryViewState::LibraryViewState(AppState& app, QObject* parent)
    : QObject(parent)
    , m_app(app)
{
}

void LibraryViewState::setSelectedNav(LibraryNav nav)
{
    if (nav == m_selectedNav)
        return;
    m_selectedNav = nav;
    emit selectedNavChanged(nav);
}

void LibraryViewState::requestDelete(const ProjectSummary& project)
{
    m_pendingDelete = project;
    emit projectPendingDeleteChanged();
}

void LibraryViewState::requestRename(const ProjectSummary& project)
{
    m_renameDraft = project.title;
    m_pendingRename = project;
    emit projectPendingRenameChanged();
}

void LibraryViewState::confirmDelete()
{
    const std::optional<ProjectSummary> project = std::exchange(m_pendingDelete, std::nullopt);
    emit projectPendingDeleteChanged();
    if (project)
        m_app.deleteProject(project->url);
}

void LibraryViewState::cancelDelete()
{
    if (!m_pendingDelete)
        return;
    m_pendingDelete.reset();
    emit projectPendingDeleteChanged();
}

void LibraryViewState::confirmRename()
{
    const std::optional<ProjectSummary> project = std::exchange(m_pendingRename, std::nullopt);
    emit projectPendingRenameChanged();
    if (project)
        m_app.renameProject(project->url, m_renameDraft);
}

void LibraryViewState::cancelRename()
{
    if (!m_pendingRename)
        return;
    m_pendingRename.reset();
    emit projectPendingRenameChanged();
}

} // namespace velotrine

#include "moc_LibraryViewState.cpp"
