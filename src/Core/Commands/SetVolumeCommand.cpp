#include "Core/Commands/SetVolumeCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

SetVolumeCommand::SetVolumeCommand(const QUuid& clipID, double volume)
    : m_clipID(clipID)
    , m_volume(volume)
{
}

void SetVolumeCommand::validate(const VelotrineProject&) const
{
    if (!(m_volume >= 0 && m_volume <= 2))
        CommandSupport::fail(QStringLiteral("Volume out of range"));
}

void SetVolumeCommand::execute(VelotrineProject& project)
{
    TimelineClip* clip = CommandSupport::findClip(project.timeline.clips, m_clipID);
    if (!clip)
        CommandSupport::fail(QStringLiteral("Clip not found"));
    m_previousVolume = clip->volume;
    m_previousMuted = clip->isMuted;
    clip->volume = m_volume;
    clip->isMuted = m_volume <= kSilentVolume;
}

void SetVolumeCommand::undo(VelotrineProject& project)
{
    if (TimelineClip* clip = CommandSupport::findClip(project.timeline.clips, m_clipID)) {
        clip->volume = m_previousVolume;
        clip->isMuted = m_previousMuted;
    }
}

} // namespace velotrine
