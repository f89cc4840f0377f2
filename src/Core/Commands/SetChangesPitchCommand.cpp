#include "Core/Commands/SetChangesPitchCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <utility>

namespace velotrine {

SetChangesPitchCommand::SetChangesPitchCommand(QList<QUuid> clipIDs, bool changesPitch)
    : m_clipIDs(std::move(clipIDs))
    , m_changesPitch(changesPitch)
{
}

void SetChangesPitchCommand::validate(const VelotrineProject& project) const
{
    if (!ClipFlagEdit::anyClip(m_clipIDs, project))
        CommandSupport::fail(QStringLiteral("Clip not found"));
}

void SetChangesPitchCommand::execute(VelotrineProject& project)
{
    m_previous = ClipFlagEdit::set(m_clipIDs, &TimelineClip::changesPitch, m_changesPitch, project);
}

void SetChangesPitchCommand::undo(VelotrineProject& project)
{
    ClipFlagEdit::restore(m_previous, &TimelineClip::changesPitch, project);
}

} // namespace velotrine
