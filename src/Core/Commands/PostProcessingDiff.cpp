#include "Core/Commands/PostProcessingDiff.h"

#include "Core/Models/TimelineDocument.h"

#include <QHash>
#include <QSet>

namespace velotrine {

namespace {

template <typename T> PostProcessingDiff::ListDiff<T> diffLists(const QList<T>& before, const QList<T>& after)
{
    PostProcessingDiff::ListDiff<T> diff;
    if (before.isSharedWith(after))
        return diff;
    // The usual repair keeps every element in place: compare position by position.
    bool samePlaces = before.size() == after.size();
    for (qsizetype i = 0; samePlaces && i < before.size(); ++i)
        samePlaces = before[i].id == after[i].id;
    if (samePlaces) {
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!(before[i] == after[i]))
                diff.changed.append(before[i]);
        }
        return diff;
    }

    QHash<QUuid, qsizetype> afterIndex;
    afterIndex.reserve(after.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        afterIndex.insert(after[i].id, i);
    QSet<QUuid> beforeIDs;
    beforeIDs.reserve(before.size());
    QList<QUuid> survivors;
    for (qsizetype i = 0; i < before.size(); ++i) {
        beforeIDs.insert(before[i].id);
        const qsizetype j = afterIndex.value(before[i].id, -1);
        if (j < 0) {
            diff.removed.append({ i, before[i] });
            continue;
        }
        survivors.append(before[i].id);
        if (!(before[i] == after[j]))
            diff.changed.append(before[i]);
    }
    QList<QUuid> kept;
    for (const T& element : after) {
        if (beforeIDs.contains(element.id))
            kept.append(element.id);
        else
            diff.added.append(element.id);
    }
    if (kept != survivors) {
        QList<QUuid> order;
        order.reserve(before.size());
        for (const T& element : before)
            order.append(element.id);
        diff.order = std::move(order);
    }
    return diff;
}

template <typename T> void revertList(const PostProcessingDiff::ListDiff<T>& diff, QList<T>& list)
{
    if (diff.isEmpty())
        return;
    if (!diff.added.isEmpty()) {
        const QSet<QUuid> added(diff.added.cbegin(), diff.added.cend());
        list.removeIf([&](const T& element) { return added.contains(element.id); });
    }
    if (!diff.changed.isEmpty()) {
        QHash<QUuid, qsizetype> index;
        index.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            index.insert(list[i].id, i);
        for (const T& earlier : diff.changed) {
            const qsizetype i = index.value(earlier.id, -1);
            if (i >= 0)
                list[i] = earlier;
        }
    }
    for (const auto& [at, earlier] : diff.removed)
        list.insert(std::min(at, list.size()), earlier);
    if (diff.order) {
        QHash<QUuid, qsizetype> rank;
        rank.reserve(diff.order->size());
        for (qsizetype i = 0; i < diff.order->size(); ++i)
            rank.insert(diff.order->at(i), i);
        std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
            return rank.value(a.id, diff.order->size()) < rank.value(b.id, diff.order->size());
        });
    }
}

qsizetype clipBytes(const TimelineClip& clip) { return PostProcessingDiff::clipByteCount(clip); }

} // namespace

qsizetype PostProcessingDiff::clipByteCount(const TimelineClip& clip)
{
    return qsizetype(sizeof(TimelineClip)) + clip.keyframes.size() * qsizetype(sizeof(LayerKeyframe))
        + (clip.label ? clip.label->size() * 2 : 0) + (clip.textStyle ? qsizetype(sizeof(TextClipStyle)) : 0)
        + (clip.shapeStyle ? qsizetype(sizeof(ShapeClipStyle)) : 0);
}

namespace {

template <typename T, typename Size> qsizetype listBytes(const PostProcessingDiff::ListDiff<T>& diff, Size&& size)
{
    qsizetype bytes = (diff.added.size() + (diff.order ? diff.order->size() : 0)) * qsizetype(sizeof(QUuid));
    for (const T& element : diff.changed)
        bytes += size(element);
    for (const auto& entry : diff.removed)
        bytes += qsizetype(sizeof(qsizetype)) + size(entry.second);
    return bytes;
}

} // namespace

PostProcessingDiff PostProcessingDiff::between(const TimelineDocument& before, const TimelineDocument& after)
{
    PostProcessingDiff diff;
    diff.m_clips = diffLists(before.clips, after.clips);
    diff.m_zooms = diffLists(before.zooms, after.zooms);
    return diff;
}

void PostProcessingDiff::revert(TimelineDocument& timeline) const
{
    revertList(m_clips, timeline.clips);
    revertList(m_zooms, timeline.zooms);
}

qsizetype PostProcessingDiff::byteCount() const
{
    return qsizetype(sizeof(PostProcessingDiff)) + listBytes(m_clips, clipBytes)
        + listBytes(m_zooms, [](const ZoomBlock&) { return qsizetype(sizeof(ZoomBlock)); });
}

} // namespace velotrine
