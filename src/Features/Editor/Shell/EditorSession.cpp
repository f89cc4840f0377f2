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

} // namespace velotrine
