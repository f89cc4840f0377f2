#include "Core/Commands/SplitAllAtPlayheadCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/SplitClipCommand.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"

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
    QList<QUuid> result;
    QSet<QUuid> seen;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!m_clipIDs.isEmpty() && !m_clipIDs.contains(clip.id))
            continue;
        // A second clip with the same id is not "the clip with that id": it is never cut.
        if (seen.contains(clip.id))
            continue;
        seen.insert(clip.id);
        if (SplitClipCommand::isInside(clip, m_at))
            result.append(clip.id);
    }
    return result;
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
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();

    QHash<QUuid, QUuid> newGroups; // old link group -> the group of the right pieces
    for (const QUuid& id : std::as_const(order)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i >= 0 && clips[i].linkGroupID && !newGroups.contains(*clips[i].linkGroupID))
            newGroups.insert(*clips[i].linkGroupID, makeUuid());
    }
    const auto startOf = [&](const QUuid& id) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        return i >= 0 ? clips[i].start.seconds : 0.0;
    };
    std::stable_sort(
        order.begin(), order.end(), [&](const QUuid& a, const QUuid& b) { return startOf(a) > startOf(b); });

    // Every piece is computed from the clip as it was, then the list is rebuilt once: the
    // same result as inserting each right piece after its left one, without shifting the list
    // for every cut.
    QHash<qsizetype, TimelineClip> rightAfter;
    for (const QUuid& id : std::as_const(order)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i < 0)
            CommandSupport::fail(QStringLiteral("Clip not found"));
        if (!SplitClipCommand::isInside(clips[i], m_at))
            CommandSupport::fail(QStringLiteral("Split point must be inside the clip"));
        std::optional<QUuid> rightGroup;
        if (clips[i].linkGroupID)
            rightGroup = newGroups.value(*clips[i].linkGroupID);
        auto [left, right] = SplitClipCommand::pieces(clips[i], m_at, rightGroup);
        m_created.append(Cut { id, right.id });
        m_originals.append(clips[i]);
        clips[i] = std::move(left);
        rightAfter.insert(i, std::move(right));
    }
    if (rightAfter.isEmpty())
        return;
    QList<TimelineClip> rebuilt;
    rebuilt.reserve(clips.size() + rightAfter.size());
    for (qsizetype i = 0; i < clips.size(); ++i) {
        rebuilt.append(clips[i]);
        const auto right = rightAfter.constFind(i);
        if (right != rightAfter.constEnd())
            rebuilt.append(*right);
    }
    clips = std::move(rebuilt);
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
