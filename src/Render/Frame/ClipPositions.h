#pragma once

#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

// Where each id first stands in one clip list, so that the painters find a layer's clip
// without walking every clip of the timeline for each layer. It is derived from the list, so
// any two compare equal; a list other than the one it was made from is walked instead.
class ClipPositions {
public:
    ClipPositions() = default;
    explicit ClipPositions(const QList<TimelineClip>& clips);

    // The first clip with the id in `clips`, as CompoundLayer::findClip finds it.
    const TimelineClip* find(const QUuid& id, const QList<TimelineClip>& clips) const;

    // The positions for `now`, a list with the ids of `made` (the list these were made from) in
    // the same places; none when `made` is another list or repeats an id.
    std::optional<ClipPositions> rebased(const QList<TimelineClip>& made, const QList<TimelineClip>& now) const;

    bool operator==(const ClipPositions&) const { return true; }

private:
    const TimelineClip* m_data = nullptr;
    qsizetype m_size = -1;
    QHash<QUuid, qsizetype> m_first;
};

} // namespace velotrine
