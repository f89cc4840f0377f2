#include "Core/Commands/SetInteractionSoundsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <utility>

namespace velotrine {

SetInteractionSoundsCommand::SetInteractionSoundsCommand(
    InteractionSoundSettings settings, std::optional<InteractionSoundSettings> previous)
    : m_settings(std::move(settings))
    , m_previous(std::move(previous))
{
}

void SetInteractionSoundsCommand::validate(const VelotrineProject&) const
{
    if (!(m_settings.volume >= 0 && m_settings.volume <= 1.5))
        CommandSupport::fail(QStringLiteral("Click volume out of range"));
}

void SetInteractionSoundsCommand::execute(VelotrineProject& project)
{
    if (!m_previous)
        m_previous = project.interactionSounds;
    project.interactionSounds = m_settings;
}

void SetInteractionSoundsCommand::undo(VelotrineProject& project)
{
    if (m_previous)
        project.interactionSounds = *m_previous;
}

} // namespace velotrine
