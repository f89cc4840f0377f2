#include "Features/Editor/Shell/EditorSession.h"

namespace velotrine {

EditorSession::EditorSession()
    : m_engine(m_clock)
    , m_bridge(m_typing)
{
}

} // namespace velotrine
