#include "Core/Commands/SetCoverCommand.h"

#include "Core/Models/VelotrineProject.h"

#include <utility>

namespace velotrine {

SetCoverCommand::SetCoverCommand(ProjectCover cover)
    : m_cover(std::move(cover))
{
}

void SetCoverCommand::validate(const VelotrineProject&) const { }

void SetCoverCommand::execute(VelotrineProject& project)
{
    m_previous = project.cover;
    project.cover = m_cover;
}

void SetCoverCommand::undo(VelotrineProject& project)
{
    if (m_previous)
        project.cover = *m_previous;
}

} // namespace velotrine
