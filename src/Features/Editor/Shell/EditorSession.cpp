#include "Features/Editor/Shell/EditorSession.h"

namespace velotrine {

EditorSession::EditorSession()
    : m_engine(m_clock)
{
}

} // namespace velotrine
