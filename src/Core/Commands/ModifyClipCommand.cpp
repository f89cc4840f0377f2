#include "Core/Commands/ModifyClipCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

namespace {
const QString kClipNotFound = QStringLiteral("Clip not found");
} // namespace

QList<ModifyClipCommand::MemberPose> ModifyClipCommand::memberPoses(
    const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QList<MemberPose> poses;
    for (const TimelineClip& member : CompoundLayer::descendants(groupID, clips))
        poses.append({ member.id, member.start, member.transform });
    return poses;
}

ModifyClipCommand::ModifyClipCommand(TimelineClip clip, std::optional<TimelineClip> previous,
    std::optional<QList<MemberPose>> previousDescendants, Origin origin)
    : m_clip(std::move(clip))
    , m_previous(std::move(previous))
    , m_previousDescendants(std::move(previousDescendants))
    , m_origin(origin)
{
}

void ModifyClipCommand::validate(const VelotrineProject& project) const
{
    if (!CommandSupport::findClip(project.timeline.clips, m_clip.id))
        CommandSupport::fail(kClipNotFound);
}

void ModifyClipCommand::execute(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineClip* found = CommandSupport::findClip(clips, m_clip.id);
    if (!found)
        CommandSupport::fail(kClipNotFound);
    if (!m_previous)
        m_previous = *found;
    if (m_clip.kind == ClipKind::group || m_previous->kind == ClipKind::group) {
        m_previousDescendants = memberPoses(m_clip.id, clips);
        CompoundLayer::cascadeTransform(*m_previous, m_clip, project);
    }
    if (TimelineClip* target = CommandSupport::findClip(clips, m_clip.id))
        *target = m_clip;
}

void ModifyClipCommand::undo(VelotrineProject& project)
{
    if (!m_previous)
        return;
    QList<TimelineClip>& clips = project.timeline.clips;
    if (m_previousDescendants) {
        const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
        for (const MemberPose& earlier : *m_previousDescendants) {
            const qsizetype i = CommandSupport::indexOf(index, earlier.id);
            if (i < 0)
                continue;
            clips[i].start = earlier.start;
            clips[i].transform = earlier.transform;
        }
    } else if (m_previous->kind == ClipKind::group) {
        if (const TimelineClip* current = CommandSupport::findClip(clips, m_previous->id)) {
            const TimelineClip now = *current;
            CompoundLayer::cascadeTransform(now, *m_previous, project);
        }
    }
    if (TimelineClip* target = CommandSupport::findClip(clips, m_previous->id))
        *target = *m_previous;
}

} // namespace velotrine
