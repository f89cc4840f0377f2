#include "Core/Commands/GroupClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/CompoundSelection.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

namespace velotrine {

namespace {
const QString kTooFew = QStringLiteral("Select two or more layers to compound");
} // namespace

GroupClipsCommand::GroupClipsCommand(QList<QUuid> clipIDs)
    : m_clipIDs(std::move(clipIDs))
{
}

void GroupClipsCommand::validate(const VelotrineProject& project) const
{
    if (CompoundSelection::members(project, m_clipIDs).size() < 2)
        CommandSupport::fail(kTooFew);
}

void GroupClipsCommand::execute(VelotrineProject& project)
{
    const QList<TimelineClip> members = CompoundSelection::members(project, m_clipIDs);
    if (members.size() < 2)
        CommandSupport::fail(kTooFew);
    m_before.capture(project);
    const TrackKind track = CompoundSelection::compoundTrack(members);
    const std::optional<QUuid> scope = members.first().parentID;

    std::optional<std::int64_t> lane;
    for (const TimelineClip& member : members) {
        if (member.track == track) {
            lane = member.layerIndex;
            break;
        }
    }
    if (!lane) {
        std::optional<std::int64_t> highest;
        for (const TimelineClip& clip : project.timeline.clips) {
            if (clip.track == track && clip.parentID == scope)
                highest = std::max(highest.value_or(clip.layerIndex), clip.layerIndex);
        }
        lane = highest ? *highest + 1 : 0;
    }

    QList<TimelineClip> framed;
    for (const TimelineClip& member : members)
        framed.append(CompoundSelection::visualMember(member, project));
    TimelineClip group = CompoundSelection::groupClip(m_ids.run().next(), members, track);
    group.layerIndex = CompoundSelection::storedLane(track, *lane);
    group.transform = CompoundLayer::boundingTransform(framed, std::nullopt);
    m_createdGroupID = group.id;

    QSet<QUuid> ids;
    for (const TimelineClip& member : members)
        ids.insert(member.id);
    project.timeline.clips.append(group);
    for (TimelineClip& clip : project.timeline.clips) {
        if (ids.contains(clip.id))
            clip.parentID = group.id;
    }
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void GroupClipsCommand::undo(VelotrineProject& project)
{
    if (m_createdGroupID && m_before.isCaptured())
        project.timeline.clips = m_before.clips();
}

} // namespace velotrine
