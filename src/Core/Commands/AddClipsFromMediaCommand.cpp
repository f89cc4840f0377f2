#include "Core/Commands/AddClipsFromMediaCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

namespace velotrine {

AddClipsFromMediaCommand::AddClipsFromMediaCommand(QList<TimelineClip> clips)
    : m_clips(std::move(clips))
{
}

void AddClipsFromMediaCommand::validate(const VelotrineProject& project) const
{
    if (m_clips.isEmpty())
        CommandSupport::fail(QStringLiteral("Nothing to add"));
    QSet<QUuid> known;
    for (const MediaReference& media : project.media)
        known.insert(media.id);
    for (const TimelineClip& clip : m_clips) {
        if (!clip.mediaID || !known.contains(*clip.mediaID))
            CommandSupport::fail(QStringLiteral("Media not found in project"));
    }
}

void AddClipsFromMediaCommand::execute(VelotrineProject& project)
{
    m_addedIDs.clear();
    for (const TimelineClip& clip : std::as_const(m_clips)) {
        project.timeline.clips.append(clip);
        m_addedIDs.append(clip.id);
    }
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void AddClipsFromMediaCommand::undo(VelotrineProject& project)
{
    const QSet<QUuid> added(m_addedIDs.cbegin(), m_addedIDs.cend());
    project.timeline.clips.removeIf([&](const TimelineClip& clip) { return added.contains(clip.id); });
}

} // namespace velotrine
