#include "Core/Commands/UnlinkClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace velotrine {

UnlinkClipsCommand::UnlinkClipsCommand(QList<QUuid> clipIDs)
    : m_clipIDs(std::move(clipIDs))
{
}

void UnlinkClipsCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> selected(m_clipIDs.cbegin(), m_clipIDs.cend());
    const QList<TimelineClip>& clips = project.timeline.clips;
    const bool anyLinked = std::any_of(clips.cbegin(), clips.cend(),
        [&](const TimelineClip& clip) { return selected.contains(clip.id) && clip.linkGroupID; });
    if (!anyLinked)
        CommandSupport::fail(QStringLiteral("No linked clips in selection"));
}

void UnlinkClipsCommand::execute(VelotrineProject& project)
{
    const QSet<QUuid> selected(m_clipIDs.cbegin(), m_clipIDs.cend());
    for (TimelineClip& clip : project.timeline.clips) {
        if (!selected.contains(clip.id))
            continue;
        m_previousLinkGroups.insert(clip.id, clip.linkGroupID);
        clip.linkGroupID.reset();
    }
}

void UnlinkClipsCommand::undo(VelotrineProject& project) { restoreLinkGroups(m_previousLinkGroups, project); }

} // namespace velotrine
