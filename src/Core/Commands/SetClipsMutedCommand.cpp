#include "Core/Commands/SetClipsMutedCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <utility>

namespace velotrine {

namespace {

void raiseInaudibleVolume(TimelineClip& clip)
{
    if (clip.volume < 0.05)
        clip.volume = 1;
}

} // namespace

SetClipsMutedCommand::SetClipsMutedCommand(QList<QUuid> clipIDs, bool muted)
    : m_clipIDs(std::move(clipIDs))
    , m_muted(muted)
{
}

QString SetClipsMutedCommand::name() const
{
    return m_muted ? QStringLiteral("MuteClips") : QStringLiteral("UnmuteClips");
}

void SetClipsMutedCommand::validate(const VelotrineProject& project) const
{
    if (!ClipFlagEdit::anyClip(m_clipIDs, project))
        CommandSupport::fail(QStringLiteral("No clips to mute"));
}

void SetClipsMutedCommand::execute(VelotrineProject& project)
{
    m_previous = ClipFlagEdit::set(
        m_clipIDs, &TimelineClip::isMuted, m_muted, project, m_muted ? nullptr : &raiseInaudibleVolume);
}

void SetClipsMutedCommand::undo(VelotrineProject& project)
{
    ClipFlagEdit::restore(m_previous, &TimelineClip::isMuted, project);
}

} // namespace velotrine
