#pragma once

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>
#include <optional>

namespace velotrine {

struct ExportRenderSnapshot;

// Where each id first stands in a render snapshot's clip list and item lists, and which clips
// each group holds and which groups each scope holds, so that the painters and the comparison
// of two drawings find a layer's clip, items and groups without walking every clip for each
// layer. It is derived from the lists' ids, kinds and parents, made once with the snapshot and
// carried to the snapshots withClipsChanged makes (which keeps those of every clip); copies
// share the tables, and any two compare equal. A list other than the one the positions were
// made from (known by its buffer) is walked instead, so every answer is the walk's.
class ClipPositions {
public:
    // Where an id's first clip stands in the clip list and its first item in each item list;
    // -1 for none.
    struct Places {
        qsizetype clip = -1;
        qsizetype image = -1;
        qsizetype camera = -1;
        qsizetype video = -1;
        qsizetype text = -1;
        qsizetype shape = -1;
    };

    ClipPositions() = default;
    // Of a clip list alone: no item list is placed.
    explicit ClipPositions(const QList<TimelineClip>& clips);
    // Of the snapshot's timeline clips and item lists.
    explicit ClipPositions(const ExportRenderSnapshot& snapshot);

    // The first clip with the id in `clips`, as CompoundLayer::findClip finds it.
    const TimelineClip* find(const QUuid& id, const QList<TimelineClip>& clips) const;
    // The clips of `clips` whose parentID is the id, in list order (as CompoundLayer::children).
    QList<const TimelineClip*> children(const QUuid& id, const QList<TimelineClip>& clips) const;
    // The group clips of `clips` whose parentID is `parent` (none: the top level), in list order.
    QList<const TimelineClip*> groupsIn(const std::optional<QUuid>& parent, const QList<TimelineClip>& clips) const;

    // find, children and groupsIn over `clips`, which must outlive them (and these positions).
    CompoundLayer::ClipLookups lookups(const QList<TimelineClip>& clips) const;

    // Whether these place the snapshot's item lists (made from or carried to them).
    bool placesItemsOf(const ExportRenderSnapshot& snapshot) const;
    // Where the id's clip and items stand, as placed; meaningful only while placesItemsOf the
    // snapshot.
    Places places(const QUuid& id) const;
    // The ids of the clips whose parentID is the id, each once (the first clip of an id stands
    // for it), in the order of the list these were made from.
    QList<QUuid> memberIDs(const QUuid& id) const { return m_tables ? m_tables->memberIDs.value(id) : QList<QUuid>(); }
    // Some id stands twice in the clip list these were made from.
    bool hasRepeatedIDs() const { return m_tables && m_tables->repeatedIDs; }

    // The positions for `now`, a snapshot whose lists hold the ids, kinds and parents of
    // `made`'s (the snapshot these place) in the same places; none when these do not place
    // `made` or its clip list repeats an id.
    std::optional<ClipPositions> rebased(const ExportRenderSnapshot& made, const ExportRenderSnapshot& now) const;

    bool operator==(const ClipPositions&) const { return true; }

private:
    struct Tables {
        QHash<QUuid, Places> places; // the first clip and items of each id
        QHash<QUuid, QList<qsizetype>> children; // by parent, list order
        QHash<QUuid, QList<QUuid>> memberIDs; // by parent, each id once
        QHash<QUuid, QList<qsizetype>> groups; // group clips by parent, list order
        QList<qsizetype> topLevelGroups;
        bool repeatedIDs = false;
    };
    // The lists placed, known by their buffers and sizes.
    struct Lists {
        const void* data[6] = {};
        qsizetype size[6] = { -1, -1, -1, -1, -1, -1 };
        bool operator==(const Lists& other) const;
    };

    static void placeClips(const QList<TimelineClip>& clips, Tables& tables);
    bool placesClips(const QList<TimelineClip>& clips) const;
    static Lists listsOf(const ExportRenderSnapshot& snapshot);

    std::shared_ptr<const Tables> m_tables;
    Lists m_lists;
    bool m_placesItems = false;
};

} // namespace velotrine
