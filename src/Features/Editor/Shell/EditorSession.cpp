#include "Features/Editor/Shell/EditorSession.h"

#include "Features/Editor/Actions/EditorWindowActions.h"
#include "Features/Editor/Shell/EditorController.h"

namespace velotrine {

EditorSession::EditorSession()
    : m_engine(m_clock)
    , m_bridge(m_typing)
    , m_actions(std::make_unique<EditorWindowActions>(nullptr))
{
}

EditorSession::EditorSession(EditorController& editor)
    : m_engine(m_clock)
    , m_bridge(m_typing)
    , m_actions(std::make_unique<EditorWindowActions>(&editor))
    , m_editor(&editor)
{
    // Before the editor's other observers, which the session's follow.
    connect(&editor, &EditorController::stateChanged, this, &EditorSession::stateChanged);
    connect(&editor, &EditorController::playheadChanged, this, &EditorSession::playheadChanged);
}

EditorSession::~EditorSession() = default;

const EditorState& EditorSession::state() const { return m_editor ? m_editor->state() : m_ownState; }

void EditorSession::mutate(const std::function<void(EditorState&)>& change)
{
    if (m_editor)
        return m_editor->mutate(change);
    change(m_ownState);
    emit stateChanged();
}

void EditorSession::setPlayhead(double seconds)
{
    if (m_editor)
        return m_editor->setPlayhead(seconds);
    if (m_ownState.playhead == seconds)
        return;
    m_ownState.playhead = seconds;
    emit playheadChanged();
}

} // namespace velotrine

#include "moc_EditorSession.cpp"
