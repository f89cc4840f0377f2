#include "Core/Commands/CreatedIds.h"

#include "Core/Utilities/Uuid.h"

namespace velotrine {

QUuid CreatedIds::Run::next()
{
    if (m_used == m_ids.size())
        m_ids.append(makeUuid());
    return m_ids.at(m_used++);
}

} // namespace velotrine
