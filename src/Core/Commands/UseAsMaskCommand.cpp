#include "Core/Commands/UseAsMaskCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/CompoundSelection.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>

namespace velotrine {

namespace {

const QString kNoShape = QStringLiteral("Select a shape to use as the mask");

bool isMaskCandidate(const TimelineClip& clip)
{
    return clip.shapeStyle || clip.kind == ClipKind::shape || clip.kind == ClipKind::path;
}

// The candidate of the highest lane, the earliest listed on a tie.
const TimelineClip* maskOf(const QList<TimelineClip>& members)
{
    const TimelineClip* mask = nullptr;
    for (const TimelineClip& member : members) {
        if (isMaskCandidate(member) && (!mask || member.layerIndex > mask->layerIndex))
            mask = &member;
    }
    return mask;
}

} // namespace

UseAsMaskCommand::UseAsMaskCommand(QList<QUuid> clipIDs)
    : m_clipIDs(std::move(clipIDs))
{
}

void UseAsMaskCommand::validate(const VelotrineProject& project) const
{
    const QList<TimelineClip> members = CompoundSelection::members(project, m_clipIDs);
    if (members.size() < 2)
        CommandSupport::fail(QStringLiteral("Select a mask shape and at least one layer to clip"));
    if (!maskOf(members))
        CommandSupport::fail(kNoShape);
}

void UseAsMaskCommand::execute(VelotrineProject& project)
{
    const QList<TimelineClip> members = CompoundSelection::members(project, m_clipIDs);
    const TimelineClip* mask = maskOf(members);
    if (members.size() < 2 || !mask)
        CommandSupport::fail(kNoShape);
    m_before.capture(project);
    std::int64_t highest = members.first().layerIndex;
    for (const TimelineClip& member : members)
        highest = std::max(highest, member.layerIndex);
    const std::int64_t top = highest + 1;

    const TrackKind track = CompoundSelection::compoundTrack(members);
    TimelineClip group = CompoundSelection::groupClip(m_ids.run().next(), members, track);
    group.label = QStringLiteral("Mask group");
    group.layerIndex = CompoundSelection::storedLane(track, top);
    group.transform = CompoundLayer::boundingTransform(members, std::nullopt);
    group.clipsToBounds = true;
    group.isMaskGroup = true;
    m_createdGroupID = group.id;
    m_previousMaskLayerIndex = mask->layerIndex;
    const QUuid maskID = mask->id;

    QSet<QUuid> ids;
    for (const TimelineClip& member : members)
        ids.insert(member.id);
    project.timeline.clips.append(group);
    for (TimelineClip& clip : project.timeline.clips) {
        if (!ids.contains(clip.id))
            continue;
        clip.parentID = group.id;
        if (clip.id == maskID)
            clip.layerIndex = top;
    }
    CommandSupport::sortClipsByStart(project.timeline.clips);
}

void UseAsMaskCommand::undo(VelotrineProject& project)
{
    if (m_createdGroupID && m_before.isCaptured())
        project.timeline.clips = m_before.clips();
}

} // namespace velotrine
