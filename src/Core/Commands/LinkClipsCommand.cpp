#include "Core/Commands/LinkClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <utility>

namespace velotrine {

namespace {

qsizetype eligibleCount(const QList<TimelineClip>& clips, const QSet<QUuid>& selected)
{
    qsizetype count = 0;
    for (const TimelineClip& clip : clips) {
        if (!clip.parentID && selected.contains(clip.id))
            ++count;
    }
    return count;
}

} // namespace

LinkClipsCommand::LinkClipsCommand(QList<QUuid> clipIDs)
    : m_clipIDs(std::move(clipIDs))
{
}

void LinkClipsCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> selected(m_clipIDs.cbegin(), m_clipIDs.cend());
    if (eligibleCount(project.timeline.clips, selected) < 2)
        CommandSupport::fail(QStringLiteral("Select at least two clips to link"));
}

void LinkClipsCommand::execute(VelotrineProject& project)
{
    validate(project);
    const QSet<QUuid> selected(m_clipIDs.cbegin(), m_clipIDs.cend());
    QList<TimelineClip>& clips = project.timeline.clips;
    QSet<QUuid> existingGroups;
    for (const TimelineClip& clip : std::as_const(clips)) {
        if (!clip.parentID && selected.contains(clip.id) && clip.linkGroupID)
            existingGroups.insert(*clip.linkGroupID);
    }
    const QUuid group = existingGroups.size() == 1 ? *existingGroups.cbegin() : m_ids.run().next();
    for (TimelineClip& clip : clips) {
        if (clip.parentID)
            continue;
        const bool joins
            = selected.contains(clip.id) || (clip.linkGroupID && existingGroups.contains(*clip.linkGroupID));
        if (!joins)
            continue;
        m_previousLinkGroups.insert(clip.id, clip.linkGroupID);
        clip.linkGroupID = group;
    }
}

void LinkClipsCommand::undo(VelotrineProject& project) { restoreLinkGroups(m_previousLinkGroups, project); }

} // namespace velotrine
