#include "Features/Editor/Shell/EditorSession.h"

#include "Features/Editor/Actions/EditorWindowActions.h"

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
}

EditorSession::~EditorSession() = default;

void EditorSession::mutate(const std::function<void(EditorState&)>& change)
{
    const EditorSelection before = m_state.selection; // shares the sets: no copy unless changed
    change(m_state);
    if (m_state.selection != before)
        emit selectionChanged();
    emit stateChanged();
}

void EditorSession::changeSelection(const std::function<void(EditorSelection&)>& change)
{
    mutate([&change](EditorState& state) { change(state.selection); });
}

void EditorSession::setPlayhead(double seconds)
{
    if (m_state.playhead == seconds)
        return;
    m_state.playhead = seconds;
    emit playheadChanged();
}

} // namespace velotrine

#include "moc_EditorSession.cpp"
