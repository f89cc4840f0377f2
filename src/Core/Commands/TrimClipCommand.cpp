#include "Core/Commands/TrimClipCommand.h"

#include "Core/Commands/ClipTrim.h"
#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

TrimClipCommand::TrimClipCommand(const QUuid& clipID, MediaTime newStart, MediaTime newDuration, bool ripple)
    : m_clipID(clipID)
    , m_newStart(newStart)
    , m_newDuration(newDuration)
    , m_ripple(ripple)
{
}

QString TrimClipCommand::name() const
{
    return m_ripple ? QStringLiteral("RippleTrimClip") : QStringLiteral("TrimClip");
}

void TrimClipCommand::validate(const VelotrineProject& project) const
{
    if (!CommandSupport::findClip(project.timeline.clips, m_clipID))
        CommandSupport::fail(QStringLiteral("Clip not found"));
    if (!(m_newDuration.seconds > kShortestDuration))
        CommandSupport::fail(QStringLiteral("Duration too short"));
}

void TrimClipCommand::execute(VelotrineProject& project)
{
    const TimelineClip* clip = CommandSupport::findClip(project.timeline.clips, m_clipID);
    if (!clip)
        CommandSupport::fail(QStringLiteral("Clip not found"));
    m_previousStart = clip->start;
    m_previousDuration = clip->duration;
    m_previousSourceIn = clip->sourceIn;
    m_previous.capture(project);
    trimClip(m_clipID, m_newStart, m_newDuration, m_ripple, project);
    m_previous.settle(project);
}

void TrimClipCommand::undo(VelotrineProject& project)
{
    m_previous.restore(project, QStringLiteral("Cannot undo trim"));
}

} // namespace velotrine
