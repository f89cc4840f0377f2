#include "Core/Commands/SetTranscriptPathCommand.h"

#include "Core/Models/VelotrineProject.h"

namespace velotrine {

SetTranscriptPathCommand::SetTranscriptPathCommand(std::optional<QString> relativePath)
    : m_relativePath(std::move(relativePath))
{
}

void SetTranscriptPathCommand::execute(VelotrineProject& project)
{
    m_previous = project.transcriptRelativePath;
    project.transcriptRelativePath = m_relativePath;
}

void SetTranscriptPathCommand::undo(VelotrineProject& project) { project.transcriptRelativePath = m_previous; }

} // namespace velotrine
