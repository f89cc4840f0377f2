#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUuid>

namespace velotrine {

class JsonReader;
struct VelotrineProject;

// Copied timeline items, held by the editor as values (later edits do not change them).
struct TimelineClipboard {
    QList<TimelineClip> clips; // timeline order
    QList<ZoomBlock> zooms; // timeline order

    bool isEmpty() const { return clips.isEmpty() && zooms.isEmpty(); }

    // The copy of a selection: the selected clips with every descendant of a selected group,
    // and the selected zoom blocks, each in timeline order.
    static TimelineClipboard copying(
        const VelotrineProject& project, const QSet<QUuid>& clipIDs, const QSet<QUuid>& zoomIDs);

    // "clips" and "zooms" are both required.
    static TimelineClipboard fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    bool operator==(const TimelineClipboard&) const = default;
};

} // namespace velotrine
