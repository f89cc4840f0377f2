#include "Core/Commands/ToggleClipReverseCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

namespace velotrine {

ToggleClipReverseCommand::ToggleClipReverseCommand(QList<QUuid> clipIDs)
    : m_clipIDs(std::move(clipIDs))
{
}

bool ToggleClipReverseCommand::isEligible(const TimelineClip& clip)
{
    return clip.kind == ClipKind::screenVideo || clip.kind == ClipKind::cameraVideo || clip.kind == ClipKind::broll;
}

void ToggleClipReverseCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> ids(m_clipIDs.cbegin(), m_clipIDs.cend());
    for (const TimelineClip& clip : project.timeline.clips) {
        if (ids.contains(clip.id) && isEligible(clip))
            return;
    }
    CommandSupport::fail(QStringLiteral("Select a video clip to reverse"));
}

void ToggleClipReverseCommand::execute(VelotrineProject& project)
{
    m_previous.clear();
    const QSet<QUuid> ids(m_clipIDs.cbegin(), m_clipIDs.cend());
    for (TimelineClip& clip : project.timeline.clips) {
        if (!ids.contains(clip.id) || !isEligible(clip) || m_previous.contains(clip.id))
            continue;
        m_previous.insert(clip.id, clip.isReversed);
        clip.isReversed = !clip.isReversed;
    }
}

void ToggleClipReverseCommand::undo(VelotrineProject& project)
{
    for (TimelineClip& clip : project.timeline.clips) {
        const auto found = m_previous.constFind(clip.id);
        if (found != m_previous.cend())
            clip.isReversed = *found;
    }
}

} // namespace velotrine
