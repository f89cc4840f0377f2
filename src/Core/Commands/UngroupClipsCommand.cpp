#include "Core/Commands/UngroupClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/CompoundSelection.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kNeutralSlack = 0.0001;

const TimelineClip* findGroup(const QList<TimelineClip>& clips, const QUuid& id)
{
    const auto found = std::find_if(
        clips.cbegin(), clips.cend(), [&](const TimelineClip& c) { return c.id == id && c.kind == ClipKind::group; });
    return found == clips.cend() ? nullptr : &*found;
}

bool hasNeutralGeometry(const LayerTransform& t)
{
    const LayerTransform& identity = LayerTransform::identity;
    return std::abs(t.x - identity.x) < kNeutralSlack && std::abs(t.y - identity.y) < kNeutralSlack
        && std::abs(t.width - identity.width) < kNeutralSlack && std::abs(t.height - identity.height) < kNeutralSlack
        && std::abs(t.rotation) < kNeutralSlack && std::abs(t.rotateX) < kNeutralSlack
        && std::abs(t.rotateY) < kNeutralSlack;
}

} // namespace

UngroupClipsCommand::UngroupClipsCommand(const QUuid& groupID)
    : m_groupID(groupID)
{
}

void UngroupClipsCommand::validate(const VelotrineProject& project) const
{
    if (!findGroup(project.timeline.clips, m_groupID))
        CommandSupport::fail(QStringLiteral("Group not found"));
}

void UngroupClipsCommand::execute(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineClip* found = findGroup(clips, m_groupID);
    if (!found)
        CommandSupport::fail(QStringLiteral("Group not found"));
    const TimelineClip group = *found;
    m_removedGroup = group;
    m_removedIndex = found - clips.constData();
    m_childIDs.clear();
    m_childStates.clear();
    for (TimelineClip& clip : clips) {
        if (clip.parentID != m_groupID)
            continue;
        m_childIDs.append(clip.id);
        m_childStates.insert(clip.id, { clip.layerIndex, clip.transform });
        if (clip.track == TrackKind::screen && hasNeutralGeometry(clip.transform)) {
            const double opacity = clip.transform.opacity;
            clip.transform = group.transform;
            clip.transform.opacity = opacity;
        }
        clip.parentID = group.parentID;
    }
    CompoundSelection::restoreStackedLanes(m_childIDs, group.parentID, project);
    clips.removeIf([&](const TimelineClip& clip) { return clip.id == m_groupID; });
}

void UngroupClipsCommand::undo(VelotrineProject& project)
{
    if (!m_removedGroup)
        return;
    QList<TimelineClip>& clips = project.timeline.clips;
    // Back at its place, so that the list comes back as it was.
    clips.insert(std::min(m_removedIndex, clips.size()), *m_removedGroup);
    for (TimelineClip& clip : clips) {
        const auto state = m_childStates.constFind(clip.id);
        if (state == m_childStates.cend())
            continue;
        clip.parentID = m_groupID;
        clip.layerIndex = state->layerIndex;
        clip.transform = state->transform;
    }
}

} // namespace velotrine
