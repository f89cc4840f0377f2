#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace velotrine {

// What the timeline commands share: their tolerances, failure, id lookups and sorts. Pure
// helpers on the caller's thread.
namespace CommandSupport {

// The smallest change that counts.
inline constexpr double kLeastChange = 0.0001;
// The slack when comparing a start with an end.
inline constexpr double kEdgeSlack = 0.0005;
// The slack when matching clip or block boundaries.
inline constexpr double kBoundarySlack = 0.001;
// The distance within which overlaps are closed: one frame at 30 frames a second.
inline constexpr double kAbutEpsilon = 1.0 / 30.0;

// Throws VelotrineError::commandValidation with the message.
[[noreturn]] void fail(const QString& message);

// The index of the first clip with the id in an index built by TimelineDocument::clipIndex,
// or -1. Commands build the index once per execution (again only after removing or inserting
// clips) instead of searching the list for every id.
qsizetype indexOf(const TimelineDocument::ClipIndex& index, const QUuid& id);
// The same index over any list of clips.
TimelineDocument::ClipIndex indexClips(const QList<TimelineClip>& clips);
// The first clip with the id, or null; a pointer into the list, valid until it changes.
const TimelineClip* findClip(const QList<TimelineClip>& clips, const QUuid& id);
TimelineClip* findClip(QList<TimelineClip>& clips, const QUuid& id);

// Stable sorts by start, ascending.
void sortClipsByStart(QList<TimelineClip>& clips);
void sortZoomsByStart(QList<ZoomBlock>& zooms);
// Stable sorts by time, ascending (markers, recorded interaction events).
template <typename T> void sortByTime(QList<T>& items)
{
    const auto byTime = [](const T& a, const T& b) { return a.time.seconds < b.time.seconds; };
    if (!std::is_sorted(items.cbegin(), items.cend(), byTime))
        std::stable_sort(items.begin(), items.end(), byTime);
}

// The clips that are the primary main picture, in list order: the main screen clips as they
// were before an edit, for re-hosting the zoom blocks.
QList<TimelineClip> primaryMainPictures(const QList<TimelineClip>& clips);

// Replaces the first block with the id; false when there is none.
bool replaceZoom(QList<ZoomBlock>& zooms, const ZoomBlock& block);

} // namespace CommandSupport

} // namespace velotrine
