#include "Core/Commands/SetKeyDisplayCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <utility>

namespace velotrine {

SetKeyDisplayCommand::SetKeyDisplayCommand(KeyDisplaySettings settings, std::optional<KeyDisplaySettings> previous)
    : m_settings(std::move(settings))
    , m_previous(std::move(previous))
{
}

void SetKeyDisplayCommand::validate(const VelotrineProject&) const
{
    using Settings = KeyDisplaySettings;
    if (!(m_settings.scale >= Settings::kScaleMinimum && m_settings.scale <= Settings::kScaleMaximum))
        CommandSupport::fail(QStringLiteral("Key display scale out of range"));
    if (!(m_settings.holdDuration >= Settings::kHoldDurationMinimum
            && m_settings.holdDuration <= Settings::kHoldDurationMaximum))
        CommandSupport::fail(QStringLiteral("Key hold duration out of range"));
}

void SetKeyDisplayCommand::execute(VelotrineProject& project)
{
    if (!m_previous)
        m_previous = project.keyDisplay;
    project.keyDisplay = m_settings;
}

void SetKeyDisplayCommand::undo(VelotrineProject& project)
{
    if (m_previous)
        project.keyDisplay = *m_previous;
}

} // namespace velotrine
