#include "Core/Commands/SetCursorCommand.h"

#include "Core/Models/VelotrineProject.h"

#include <algorithm>
#include <utility>

namespace velotrine {

SetCursorCommand::SetCursorCommand(CursorEnhancement cursor, std::optional<CursorEnhancement> previous)
    : m_cursor(std::move(cursor))
    , m_previous(std::move(previous))
{
}

void SetCursorCommand::validate(const VelotrineProject&) const { }

void SetCursorCommand::execute(VelotrineProject& project)
{
    if (!m_previous)
        m_previous = project.cursor;
    project.cursor = m_cursor;
    project.cursor.scale = std::clamp(project.cursor.scale, 0.6, 2.5);
}

void SetCursorCommand::undo(VelotrineProject& project)
{
    if (m_previous)
        project.cursor = *m_previous;
}

} // namespace velotrine
