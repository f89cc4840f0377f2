#include "Core/Commands/SplitAllAtPlayheadCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/SplitClipCommand.h"
#include "Core/Models/VelotrineProject.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace velotrine {

SplitAllAtPlayheadCommand::SplitAllAtPlayheadCommand(MediaTime at, QSet<QUuid> clipIDs)
    : m_at(at)
    , m_clipIDs(std::move(clipIDs))
{
}

QList<QUuid> SplitAllAtPlayheadCommand::targets(const VelotrineProject& project) const
{
    // Few clips lie under the playhead: find them first, then keep each only when it is the
    // first clip with its id (a later clip with the same id is never "the clip with that id").
    const QList<TimelineClip>& clips = project.timeline.clips;
    QHash<QUuid, qsizetype> candidates;
    QList<QUuid> inside;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        if ((m_clipIDs.isEmpty() || m_clipIDs.contains(clip.id)) && SplitClipCommand::isInside(clip, m_at)
            && !candidates.contains(clip.id)) {
            candidates.insert(clip.id, i);
            inside.append(clip.id);
        }
    }
    if (inside.isEmpty())
        return inside;
    QHash<QUuid, qsizetype> first;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (candidates.contains(clips[i].id) && !first.contains(clips[i].id))
            first.insert(clips[i].id, i);
    }
    inside.removeIf([&](const QUuid& id) { return first.value(id) != candidates.value(id); });
    return inside;
}

void SplitAllAtPlayheadCommand::validate(const VelotrineProject& project) const
{
    if (targets(project).isEmpty())
        CommandSupport::fail(QStringLiteral("Playhead isn\u2019t inside any clip to split"));
}

void SplitAllAtPlayheadCommand::execute(VelotrineProject& project)
{
    m_created.clear();
    m_originals.clear();
    QList<QUuid> order = targets(project);
    const QList<TimelineClip>& clips = std::as_const(project.timeline.clips);
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    CreatedIds::Run ids = m_ids.run();

    QHash<QUuid, QUuid> newGroups; // old link group -> the group of the right pieces
    for (const QUuid& id : std::as_const(order)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i >= 0 && clips[i].linkGroupID && !newGroups.contains(*clips[i].linkGroupID))
            newGroups.insert(*clips[i].linkGroupID, ids.next());
    }
    const auto startOf = [&](const QUuid& id) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        return i >= 0 ? clips[i].start.seconds : 0.0;
    };
    std::stable_sort(
        order.begin(), order.end(), [&](const QUuid& a, const QUuid& b) { return startOf(a) > startOf(b); });

    // Every piece is computed from the clip as it was, then the list is rebuilt once: the
    // same result as inserting each right piece after its left one, with one copy of the list
    // instead of a shift of it for every cut.
    QHash<qsizetype, std::pair<TimelineClip, TimelineClip>> cutAt;
    for (const QUuid& id : std::as_const(order)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i < 0)
            CommandSupport::fail(QStringLiteral("Clip not found"));
        if (!SplitClipCommand::isInside(clips[i], m_at))
            CommandSupport::fail(QStringLiteral("Split point must be inside the clip"));
        std::optional<QUuid> rightGroup;
        if (clips[i].linkGroupID)
            rightGroup = newGroups.value(*clips[i].linkGroupID);
        auto pieces = SplitClipCommand::pieces(clips[i], m_at, rightGroup, ids);
        m_created.append(Cut { id, pieces.second.id });
        m_originals.append(clips[i]);
        cutAt.insert(i, std::move(pieces));
    }
    if (cutAt.isEmpty())
        return;
    QList<TimelineClip> rebuilt;
    rebuilt.reserve(clips.size() + cutAt.size());
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const auto cut = cutAt.find(i);
        if (cut == cutAt.end()) {
            rebuilt.append(clips.at(i));
        } else {
            rebuilt.append(std::move(cut->first));
            rebuilt.append(std::move(cut->second));
        }
    }
    project.timeline.clips = std::move(rebuilt);
}

void SplitAllAtPlayheadCommand::undo(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    for (qsizetype n = m_created.size() - 1; n >= 0; --n) {
        const TimelineClip* left = CommandSupport::findClip(clips, m_created[n].leftID);
        const TimelineClip* right = CommandSupport::findClip(clips, m_created[n].rightID);
        if (!left || !right)
            CommandSupport::fail(QStringLiteral("Cannot undo split"));
        const qsizetype rightIndex = right - clips.constData();
        clips[left - clips.constData()] = m_originals[n];
        clips.removeAt(rightIndex);
    }
}

} // namespace velotrine
