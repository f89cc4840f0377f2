#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

struct TimelineDocument;

// What the repairs after a command (zoom normalisation, lane resolution, compaction) changed
// in the clip and zoom lists, as an exact record: the earlier value of every element they
// changed or dropped, the ids of those they added, and the earlier order only when the
// survivors were reordered. Its size follows the repair, not the timeline. Pure value.
class PostProcessingDiff {
public:
    // The record that turns `after` back into `before`. Elements are matched by id.
    static PostProcessingDiff between(const TimelineDocument& before, const TimelineDocument& after);

    // Puts back the lists as `before` held them, applied to the lists as `after` left them;
    // elements that have gone since are skipped. Never fails.
    void revert(TimelineDocument& timeline) const;

    bool isEmpty() const { return m_clips.isEmpty() && m_zooms.isEmpty(); }
    // An estimate of the memory the record holds, in bytes.
    qsizetype byteCount() const;
    // The same estimate for one clip held by value.
    static qsizetype clipByteCount(const TimelineClip& clip);

    template <typename T> struct ListDiff {
        QList<T> changed; // earlier values of elements still present
        QList<std::pair<qsizetype, T>> removed; // earlier index and value, ascending index
        QList<QUuid> added;
        std::optional<QList<QUuid>> order; // the earlier order of every id, when it changed

        bool isEmpty() const { return changed.isEmpty() && removed.isEmpty() && added.isEmpty() && !order; }
    };

    const ListDiff<TimelineClip>& clips() const { return m_clips; }
    const ListDiff<ZoomBlock>& zooms() const { return m_zooms; }

private:
    ListDiff<TimelineClip> m_clips;
    ListDiff<ZoomBlock> m_zooms;
};

} // namespace velotrine
